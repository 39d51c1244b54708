#pragma once
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/screen/ScreenCoordinates.h"

namespace zeto::announce {
class Announcer;
}

namespace zeto {

// The full-screen view the user drags a rectangle on: dims the screen (or, without a compositing
// manager, shows only its marks through a shaped window), shows the size being dragged, and
// reports the rectangle in its own coordinates with the origin at its bottom left, or nothing.
class RegionSelectionView : public QWidget {
public:
    explicit RegionSelectionView(bool translucent, QWidget* parent = nullptr);

    std::function<void(std::optional<QRectF>)> onComplete;
    // The button went down: a drag begins.
    std::function<void()> onDragStart;

    // The rectangle dragged so far, in widget coordinates (top-left origin), normalised.
    QRectF currentRect() const { return current_; }

    // Where the parts are drawn, in widget coordinates.
    struct HintLayout {
        QRectF panel, title, divider, keycap, cancel;
    };
    HintLayout hintLayout() const;
    QRectF sizeLabelRect() const;
    QString sizeLabelText() const;
    bool rightToLeft() const;

    static constexpr double smallestSelection = 4.0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void complete(std::optional<QRectF> rect);
    void updateShape();
    void drawPill(QPainter& painter, const QRectF& rect, double radius) const;

    bool translucent_;
    std::optional<QPointF> start_;
    QRectF current_;
};

// Covers one screen with the selection view and hands back the dragged rectangle in global
// coordinates, or nothing for Escape, a click, a tiny drag or a new selection. Main thread only.
class RegionSelector {
public:
    RegionSelector();
    ~RegionSelector();
    RegionSelector(const RegionSelector&) = delete;
    RegionSelector& operator=(const RegionSelector&) = delete;

    using Completion = std::function<void(std::optional<QRectF>)>;
    // The completion is called exactly once per selection.
    void select(const screen::Screen& screen, const screen::ScreenLayout& layout,
                Completion completion);
    void finish(std::optional<QRectF> result);

    QWidget* window() const { return window_; }
    void setAnnouncer(std::unique_ptr<announce::Announcer> announcer);

    // Called when the user starts a drag in the open selection.
    std::function<void()> onDragStart;

private:
    QPointer<QWidget> window_;
    Completion completion_;
    std::unique_ptr<announce::Announcer> announcer_;
};

}  // namespace zeto
