#pragma once
#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;
class QGraphicsDropShadowEffect;

namespace zeto {

// The outline of a control: a capsule, a circle or a rounded rectangle.
struct ZRShape {
    enum class Kind { capsule, circle, roundedRect };
    Kind kind = Kind::roundedRect;
    qreal radius = 0;
    static ZRShape capsule() { return {Kind::capsule, 0}; }
    static ZRShape circle() { return {Kind::circle, 0}; }
    static ZRShape rounded(qreal radius) { return {Kind::roundedRect, radius}; }
    QPainterPath path(const QRectF& rect) const;
    // The rect grown by `by` on every side with concentric corners.
    QPainterPath grownPath(const QRectF& rect, qreal by) const;
};

// The switch knob's colours (as the knob draws them).
namespace ZRKnob {
QColor faceColor();
QColor edgeColor();
}  // namespace ZRKnob

struct ZRShadow {
    QColor color;
    qreal blurRadius = 0;
    QPointF offset;  // y grows downwards
};
// The kit's shadow, raised (floating hints) or flat; a new value each call.
ZRShadow makeZRShadow(bool raised);
QGraphicsDropShadowEffect* makeZRShadowEffect(bool raised);

namespace zrpaint {
constexpr qreal kFocusRingWidth = 3.5;
// The kit's focus ring: a 3.5-pt band in accent at 60 % just outside the shape.
void focusRing(QPainter& painter, const QRectF& controlRect, const ZRShape& shape);
// Accent fill at `opacity` with a 1-pt link edge inside the shape.
void selectionFill(QPainter& painter, const QRectF& rect, const ZRShape& shape,
                   double opacity = 1.0);
void fill(QPainter& painter, const QRectF& rect, const ZRShape& shape, const QColor& color);
// A stroke of `width` lying wholly inside the shape's edge.
void innerBorder(QPainter& painter, const QRectF& rect, const ZRShape& shape, const QColor& color,
                 qreal width = 1);
// The grouped-content background: surface fill, inkTertiary border under increased contrast.
void groupBackground(QPainter& painter, const QRectF& rect, qreal cornerRadius);
// The well behind a search field: ink at 7 % on a radius-8 shape, same contrast border.
void searchFieldWell(QPainter& painter, const QRectF& rect);
// The knob: white face with a soft shadow; `edged` adds a dark edge 1 pt outside.
void knob(QPainter& painter, const QRectF& rect, const ZRShape& shape, bool edged);
}  // namespace zrpaint

}  // namespace zeto
