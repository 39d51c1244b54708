/*
 * Paints a rounded track and, over it, a fill that starts at the leading edge, its length worked
 * out from the stored fraction.
 */
#include "designkit/ZRProgressBar.h"

#include <QPainter>
#include <cmath>

#include "designkit/ZRColor.h"

namespace zeto {

ZRProgressBar::ZRProgressBar(double fraction, QWidget* parent)
    : QWidget(parent), fraction_(fraction) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString());
}

void ZRProgressBar::setFraction(double fraction) {
    fraction_ = fraction;
    update();
}

// The fraction is stored as given and limited here; a NaN, which std::clamp would let through,
// counts as 0. For a width of 200, 0.25 gives 50, 0.01 gives 4 and 1.7 gives 200.
qreal ZRProgressBar::fillWidth(double fraction, qreal width) {
    const double c = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    return std::max<qreal>(4, width * c);
}

void ZRProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bar(0, 0, width(), 4);
    painter.setBrush(zrcolor::color(ZRColor::ink, 0.12));
    painter.drawRoundedRect(bar, 2, 2);
    const qreal fill = fillWidth(fraction_, width());
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - fill : 0;
    painter.setBrush(zrcolor::color(ZRColor::link));
    painter.drawRoundedRect(QRectF(x, 0, fill, 4), 2, 2);
}

}  // namespace zeto
