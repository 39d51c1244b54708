#pragma once
#include <QWidget>
#include <functional>

#include "windows/PinchTracker.h"
#include "windows/WindowDrag.h"

namespace zeto {

// A panel's rounded body in the window background colour of the current appearance.
class PanelSurface : public QWidget {
    Q_OBJECT
public:
    PanelSurface(bool translucent, QWidget* parent = nullptr);
    void setCornerRadius(qreal radius);
    bool isTranslucent() const { return translucent_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool translucent_;
    qreal radius_ = 0;
};

// The opaque surface used in place of the translucent one.
class OpaquePanelSurface : public PanelSurface {
    Q_OBJECT
public:
    explicit OpaquePanelSurface(QWidget* parent = nullptr) : PanelSurface(false, parent) {}
};

// The translucent surface: the window background, partly see-through (this desktop has no blur
// behind windows to draw on).
class MaterialPanelSurface : public PanelSurface {
    Q_OBJECT
public:
    explicit MaterialPanelSurface(QWidget* parent = nullptr) : PanelSurface(true, parent) {}
};

// The player panel's rounded body: translucent, or opaque under reduced transparency or while
// the gallery renders; a press drags the window, a pinch reports its magnification.
class PanelBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit PanelBackgroundView(qreal cornerRadius, QWidget* parent = nullptr);

    QWidget* contentHost() const { return contentHost_; }
    QWidget* surface() const { return surface_; }
    qreal cornerRadius() const { return cornerRadius_; }
    qreal appliedCornerRadius() const { return appliedRadius_; }
    bool mouseDownCanMoveWindow() const { return true; }

    std::function<void()> onDragFinished;
    std::function<void(qreal magnification, bool ended)> onMagnify;

    void applyCornerRadius(qreal radius);
    void rebuildSurface();
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* contentHost_;
    QWidget* surface_ = nullptr;
    qreal cornerRadius_;
    qreal appliedRadius_;
    bool opaque_ = false;
    PinchTracker pinch_;
    WindowDrag drag_;
};

}  // namespace zeto
