/*
 * Turns a shape and a rectangle into a path and paints fills, borders, rings and knobs from it.
 * The basic painting lies in fill and innerBorder; selections, group backgrounds and search wells
 * are a fill with a border laid over it, which the last two add only under increased contrast.
 * Painter state is saved and restored around the drawing, so callers keep their pen, brush and
 * hints. The contrast state is read at paint time, so a repaint is enough to show a change.
 */
#include "designkit/ZRPaint.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"

namespace zeto {

QPainterPath ZRShape::path(const QRectF& rect) const {
    QPainterPath p;
    switch (kind) {
        case Kind::capsule: {
            const qreal r = std::min(rect.width(), rect.height()) / 2;
            p.addRoundedRect(rect, r, r);
            break;
        }
        case Kind::circle: {
            const qreal side = std::min(rect.width(), rect.height());
            p.addEllipse(QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
            break;
        }
        case Kind::roundedRect: {
            // Limits the radius to half the shorter side: 11 in a rectangle 16 high becomes 8, and
            // a negative radius becomes 0.
            const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
            p.addRoundedRect(rect, r, r);
            break;
        }
    }
    return p;
}

QPainterPath ZRShape::grownPath(const QRectF& rect, qreal by) const {
    ZRShape grown = *this;
    // A rounded rectangle's radius has to move with its edge to keep the corners concentric: 8
    // grown by 3.5 becomes 11.5. Capsules and circles take theirs from the adjusted rectangle.
    if (kind == Kind::roundedRect)
        grown.radius = std::max<qreal>(0, radius + by);
    return grown.path(rect.adjusted(-by, -by, by, by));
}

namespace ZRKnob {
QColor faceColor() {
    static const QColor white(Qt::white);
    return white;
}
QColor edgeColor() {
    static const QColor edge = QColor::fromRgbF(0, 0, 0, 0.55f);
    return edge;
}
}  // namespace ZRKnob

ZRShadow makeZRShadow(bool raised) {
    if (raised)
        return {QColor::fromRgbF(0, 0, 0, 0.22f), 36, QPointF(0, 8)};
    return {QColor::fromRgbF(0, 0, 0, 0.14f), 3, QPointF(0, 1)};
}

// The effect comes without an owner; QWidget::setGraphicsEffect takes ownership of it.
QGraphicsDropShadowEffect* makeZRShadowEffect(bool raised) {
    const ZRShadow shadow = makeZRShadow(raised);
    auto* effect = new QGraphicsDropShadowEffect();
    effect->setColor(shadow.color);
    effect->setBlurRadius(shadow.blurRadius);
    effect->setOffset(shadow.offset);
    return effect;
}

namespace zrpaint {

void fill(QPainter& painter, const QRectF& rect, const ZRShape& shape, const QColor& color) {
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(shape.path(rect));
    painter.restore();
}

void innerBorder(QPainter& painter, const QRectF& rect, const ZRShape& shape, const QColor& color,
                 qreal width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the path, so the path moves in by that half:
    // with width 1, a rectangle from 0 to 20 is stroked from 0.5 to 19.5 and inked from 0 to 20.
    painter.drawPath(shape.grownPath(rect, -width / 2));
    painter.restore();
}

void focusRing(QPainter& painter, const QRectF& controlRect, const ZRShape& shape) {
    QColor color = zrcolor::color(ZRColor::accent, 0.6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Cutting out the control's own outline leaves a band, so the translucent accent does not tint
    // the control. The band reaches 3.5 beyond controlRect, and the caller's paint area must have
    // that room.
    QPainterPath band =
        shape.grownPath(controlRect, kFocusRingWidth).subtracted(shape.path(controlRect));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(band);
    painter.restore();
}

void selectionFill(QPainter& painter, const QRectF& rect, const ZRShape& shape, double opacity) {
    fill(painter, rect, shape, zrcolor::color(ZRColor::accent, opacity));
    innerBorder(painter, rect, shape, zrcolor::color(ZRColor::link));
}

void groupBackground(QPainter& painter, const QRectF& rect, qreal cornerRadius) {
    const ZRShape shape = ZRShape::rounded(cornerRadius);
    fill(painter, rect, shape, zrcolor::color(ZRColor::surface));
    if (ZRAppearance::shared().increasedContrast())
        innerBorder(painter, rect, shape, zrcolor::color(ZRColor::inkTertiary));
}

void searchFieldWell(QPainter& painter, const QRectF& rect) {
    const ZRShape shape = ZRShape::rounded(8);
    fill(painter, rect, shape, zrcolor::color(ZRColor::ink, 0.07));
    if (ZRAppearance::shared().increasedContrast())
        innerBorder(painter, rect, shape, zrcolor::color(ZRColor::inkTertiary));
}

void knob(QPainter& painter, const QRectF& rect, const ZRShape& shape, bool edged) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (edged)
        fill(painter, rect.adjusted(-1, -1, 1, 1), shape, ZRKnob::edgeColor());
    // Soft shadow: black at 28 %, radius 1.5, half a point down, drawn as two widening layers.
    for (int i = 2; i >= 1; --i) {
        // The wider layer comes first: it spreads 1.5 at about 9 % black, then one of 0.75 at 14 %
        // darkens the part nearest the knob. The face, drawn last, covers the middle of both.
        const qreal spread = 0.75 * i;
        fill(painter, rect.adjusted(-spread, -spread + 0.5, spread, spread + 0.5), shape,
             QColor::fromRgbF(0, 0, 0, 0.28f / (i + 1)));
    }
    fill(painter, rect, shape, ZRKnob::faceColor());
    painter.restore();
}

}  // namespace zrpaint
}  // namespace zeto
