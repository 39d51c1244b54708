#pragma once
#include <QFlags>
#include <QMimeData>
#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

namespace zeto {

// What a drag lets its destination do with the dragged item.
enum class DragOperation { copy = 1, link = 2, generic = 4, move = 16, remove = 32 };
Q_DECLARE_FLAGS(DragOperations, DragOperation)
Q_DECLARE_OPERATORS_FOR_FLAGS(DragOperations)

// The application's bundle, dragged as a file URL into a settings list.
class PermissionDragSourceView : public QWidget {
    Q_OBJECT
public:
    explicit PermissionDragSourceView(QUrl bundleURL, QWidget* parent = nullptr);

    // The running bundle's URL when it is a file URL of an ".app" bundle; otherwise there is
    // nothing to drag.
    static std::optional<QUrl> offeredBundleURL(const QUrl& runningBundleURL);
    // Copy, link and generic outside the application; nothing inside it.
    static DragOperations sourceOperations(bool outsideApplication);
    // What the drag writes: the URL itself, under the file-URL type.
    static std::unique_ptr<QMimeData> dragData(const QUrl& bundleURL);

    QSize sizeHint() const override { return {72, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QUrl bundleURL_;
    std::optional<QPoint> pressedAt_;
};

}  // namespace zeto
