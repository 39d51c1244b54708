#pragma once
#include <QWidget>

#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"

namespace zeto {

// A sidebar column's backdrop: the translucent sidebar material, opaque surfaceSunk while the
// gallery renders offscreen.
class ZRSidebarBackground : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The colour it fills with now.
    static QColor fillColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One sidebar entry: 30 pt tall, accent when selected, a faint tint when hovered or pressed.
class ZRSidebarRow : public ZRControl {
    Q_OBJECT
public:
    ZRSidebarRow(const QString& title, bool isSelected, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    void setSymbol(const QString& symbol);
    QSize sizeHint() const override;
    // The row's fill for a state (transparent when idle and unselected).
    static QColor fill(bool isSelected, bool isPressed, bool isHovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(7); }
    void controlStateChanged() override;

private:
    bool isSelected_;
    bool lastHovered_ = false;
    QString symbol_;
    ZRAnimatedValue* hover_;
};

}  // namespace zeto
