/*
 * Draws the mark as four thick arcs and a bar, with each measure derived from the side of a
 * centred square so that it scales freely. paintEvent hands the widget's rectangle to the static
 * paint, which also works on other painters and restores their state.
 */
#include "setup/GoogleMark.h"

#include <QPainter>
#include <QPainterPath>

namespace zeto {
namespace {

struct Arc {
    QColor color;
    qreal from;  // fractions of the circle, clockwise from three o'clock
    qreal to;
};

}  // namespace

GoogleMark::GoogleMark(QWidget* parent) : QWidget(parent) {
    setLayoutDirection(Qt::LeftToRight);
    // Clicks pass through to what lies beneath, such as a button holding the mark.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
}

QRectF GoogleMark::bar(const QRectF& square) {
    const qreal side = square.width();
    const qreal w = strokeWidth(side);
    // Runs from the centre to the right edge, halved by the middle line: a side of 100 gives x 50,
    // y 40, width 50, height 20.
    return QRectF(square.center().x(), square.center().y() - w / 2, side * 0.5, w);
}

void GoogleMark::paint(QPainter& painter, const QRectF& bounds) {
    const qreal side = std::min(bounds.width(), bounds.height());
    const QRectF square(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    const qreal w = strokeWidth(side);
    // A pen draws half its width on either side of the path, so the circle is inset by that half
    // to keep the stroke inside the square.
    const QRectF circle = square.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    const Arc arcs[] = {{QColor(66, 133, 244), 0, 0.125},
                        {QColor(52, 168, 83), 0.125, 0.375},
                        {QColor(251, 188, 5), 0.375, 0.59},
                        {QColor(234, 67, 53), 0.59, 0.875}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Arc& arc : arcs) {
        // Flat caps end each arc exactly at its angle, so neighbouring colours meet without
        // overlapping.
        QPen pen(arc.color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt's angles run counter-clockwise from three o'clock, in 1/16 degrees.
        const int start = int(-arc.from * 360 * 16);
        // Negative angles run clockwise: 0.125 of the circle is -720, or 45 degrees. The arcs stop
        // at 0.875, which leaves the upper right eighth open above the bar.
        const int span = int(-(arc.to - arc.from) * 360 * 16);
        painter.drawArc(circle, start, span);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(66, 133, 244));
    painter.drawRect(bar(square));
    painter.restore();
}

void GoogleMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}

}  // namespace zeto
