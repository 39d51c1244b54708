#include "designkit/ZRBrandMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <array>
#include <cmath>

#include "designkit/ZRPaint.h"

namespace zeto {
namespace {

// Letter points in units of the height, from the flag's top left, clockwise.
std::vector<QPointF> lamedPoints() {
    std::vector<QPointF> points;
    auto add = [&](double x, double y) { points.emplace_back(x, y); };
    auto arc = [&](double cx, double cy, double rx, double ry, double from, double to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            const double a = (from + (to - from) * i / steps) * M_PI / 180;
            add(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
    };
    // Flag: a short slanted head at the upper left.
    add(0.02, 0.0);
    add(0.19, 0.0);
    add(0.19, 0.05);
    // Stem down the flag's right side to the shoulder.
    add(0.19, 0.33);
    // Shoulder: top edge running right, then a rounded outer corner.
    add(0.36, 0.33);
    arc(0.36, 0.51, 0.1984, 0.18, -90, 0, 17);  // reaches x = 0.5584 (the widest point)
    // Outer edge of the foot sweeping down and left to the tip.
    add(0.5584, 0.58);
    arc(0.2649, 0.58, 0.2935, 0.42, 0, 90, 16);  // ends at the tip (0.2649, 1.0)
    // Inner edge of the foot back up.
    arc(0.2649, 0.58, 0.13, 0.30, 90, 0, 16);
    add(0.3949, 0.55);
    // Inner shoulder curve to the stem's lower end.
    arc(0.30, 0.55, 0.0949, 0.08, 0, -90, 10);
    add(0.05, 0.47);
    // Stem's left side back up into the flag.
    arc(0.05, 0.41, 0.04, 0.06, 90, 180, 8);
    add(0.01, 0.20);
    add(0.0, 0.06);
    add(0.0, 0.02);
    add(0.005, 0.01);
    add(0.01, 0.004);
    return points;
}

const std::vector<QPointF>& letter() {
    static const std::vector<QPointF> points = lamedPoints();
    return points;
}

}  // namespace

namespace ZRLamedShape {
QPainterPath path(const QRectF& r) {
    const double h = r.height();
    const double left = r.left() + (r.width() - 0.559 * h) / 2;
    QPolygonF polygon;
    for (const QPointF& p : letter()) polygon << QPointF(left + p.x() * h, r.top() + p.y() * h);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}
}  // namespace ZRLamedShape

ZRBrandMark::ZRBrandMark(qreal size, QWidget* parent) : QWidget(parent), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLayoutDirection(Qt::LeftToRight);
    setAccessibleName(QString());
}

QSize ZRBrandMark::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

ZRBrandMark::Layout ZRBrandMark::layout(const QRectF& frame) {
    const qreal size = std::min(frame.width(), frame.height());
    const qreal s = size * 824.0 / 1024.0;
    const QPointF centre = frame.center();
    Layout l;
    l.tile = QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s);
    l.cornerRadius = 0.225 * s;
    const qreal letterHeight = 0.53 * s, letterWidth = 0.559 * letterHeight;
    const qreal barWidth = 0.44 * s, barHeight = 0.082 * s, gap = 0.014 * s;
    const qreal stack = letterHeight + gap + barHeight;
    const qreal top = centre.y() - stack / 2;
    l.letter = QRectF(centre.x() - letterWidth / 2, top, letterWidth, letterHeight);
    l.bar = QRectF(centre.x() - barWidth / 2, top + letterHeight + gap, barWidth, barHeight);
    return l;
}

void ZRBrandMark::paint(QPainter& painter, const QRectF& frame) {
    static const QColor top(0x2C, 0x3C, 0x82), bottom(0x18, 0x22, 0x4C), cream(0xFB, 0xF6, 0xEA),
        gold(0xF8, 0xC6, 0x3C);
    const Layout l = layout(frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(l.tile.topLeft(), l.tile.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(ZRShape::rounded(l.cornerRadius).path(l.tile));
    painter.setBrush(cream);
    painter.drawPath(ZRLamedShape::path(l.letter));
    painter.setBrush(gold);
    painter.drawPath(ZRShape::capsule().path(l.bar));
    painter.restore();
}

void ZRBrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_));
}

}  // namespace zeto
