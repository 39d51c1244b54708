#pragma once
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zeto {

// The dark veil with a progress ring and percentage over a book being converted. Its colours are
// fixed: the same in light and dark appearance.
namespace ConversionOverlay {
// "⁦n%⁩": the rounded percentage kept before its sign in right-to-left text too.
QString percentText(double fraction);
// The arc's share of the circle (at least 2 %, so a conversion just begun shows one).
double arcFraction(double fraction);
// The percentage's font: headline, with digits of one width, so the number stays in place as it
// counts.
QFont percentFont();
void paint(QPainter& painter, const QRectF& box, double fraction);
}  // namespace ConversionOverlay

}  // namespace zeto
