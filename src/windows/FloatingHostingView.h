#pragma once
#include <QWidget>
#include <functional>

namespace zeto {

// Hosts a root view and reports, on a later turn, each change of the root's size.
class FloatingHostingView : public QWidget {
    Q_OBJECT
public:
    explicit FloatingHostingView(QWidget* root, QWidget* parent = nullptr);
    QWidget* root() const { return root_; }
    // The content's natural size.
    QSize fittingSize() const;
    std::function<void()> onContentSizeChange;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* root_;
    bool reportScheduled_ = false;
};

// The root under the interface language's direction and locale, in a new hosting view.
FloatingHostingView* makeFloatingHostingView(QWidget* root);

}  // namespace zeto
