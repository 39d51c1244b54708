/*
 * Paints conversion progress over a rectangle: a translucent veil, a faint full ring, the bright
 * arc of the finished share, then the percentage in the centre. Each layer lies on the one before,
 * so the order matters. The painter's state is saved and restored around them, so the caller's
 * pen, brush and font survive.
 */
#include "library/ConversionOverlay.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "designkit/ZRColor.h"
#include "designkit/ZRTextStyle.h"

namespace zeto::ConversionOverlay {

// 0.426 gives "43%", held between a left-to-right isolate and its closing mark.
QString percentText(double fraction) {
    return QChar(0x2066) + QString::number(qint64(std::round(fraction * 100))) + QLatin1Char('%') +
           QChar(0x2069);
}

double arcFraction(double fraction) {
    return std::max(fraction, 0.02);
}

QFont percentFont() {
    // Noto Sans draws its lining figures at one width: the headline face needs no other.
    return textstyle::font(ZRTextStyle::headline);
}

void paint(QPainter& painter, const QRectF& box, double fraction) {
    static const QColor veil =
        zrcolor::resolved(systemColor(SystemColor::label), ZRColorVariant::light);
    static const QColor light =
        zrcolor::resolved(systemColor(SystemColor::windowBackground), ZRColorVariant::light);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor v = veil;
    v.setAlphaF(0.8f);
    painter.fillRect(box, v);

    const QRectF ring(box.center() - QPointF(30, 30), QSizeF(60, 60));  // 64-pt frame, 4-pt line
    QColor track = light;
    track.setAlphaF(0.22f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    // From the top, clockwise.
    painter.setPen(QPen(light, 4, Qt::SolidLine, Qt::RoundCap));
    const double share = std::min(arcFraction(fraction), 1.0);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The start is
    // therefore 90 degrees, and the minus sign turns clockwise: a share of 0.25 spans -1440.
    painter.drawArc(ring, 90 * 16, -int(std::round(share * 360 * 16)));

    painter.setFont(percentFont());
    painter.setPen(light);
    painter.drawText(ring, Qt::AlignCenter, percentText(fraction));
    painter.restore();
}

}  // namespace zeto::ConversionOverlay
