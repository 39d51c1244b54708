/*
 * Verifies two conversions for a capture rectangle that doesn't start at the origin: flipping it
 * into capture coordinates and back, and mapping a box given in fractions of the capture to global
 * coordinates. An offset rectangle is used because at the origin a forgotten x or y offset would
 * go unnoticed. The printed lines show the computed rectangles, and the return value combines both
 * results.
 */
#include <cmath>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/screen/ScreenCoordinates.h"
#include "platform/screen/ScreenGeometry.h"

namespace zeto {
namespace {

// Half a unit absorbs floating-point error but still catches a shift of one whole unit.
constexpr qreal kTolerance = 0.5;

// Falls back to 0 when there is no primary screen. The round trip uses the same height both ways
// and never judges the flipped rectangle itself, so it needs no particular screen size.
qreal primaryHeight() {
    const std::optional<screen::Screen> primary = screen::primaryScreen();
    return primary ? primary->frame.height() : 0;
}

}  // namespace

// Compares position and size separately, each strictly below the tolerance, so a tolerance of 0
// rejects even identical rectangles.
bool rectsNearlyEqual(const QRectF& a, const QRectF& b, qreal tolerance) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance &&
           std::abs(a.width() - b.width()) < tolerance &&
           std::abs(a.height() - b.height()) < tolerance;
}

// Rounds to whole units, as in (608, 325, 64×40), so a small difference can fail the comparison
// without being visible in the printed text.
QString formatRect(const QRectF& r) {
    return QString::asprintf("(%.0f, %.0f, %.0f", r.x(), r.y(), r.width()) + QChar(0x00D7) +
           QString::asprintf("%.0f)", r.height());
}

bool runCoordinateMathSection() {
    printLine(QStringLiteral(u"\n── Coordinate math (offset capture rect) ") +
              QString(14, QChar(0x2500)));
    const QRectF capture(320, 145, 640, 400);
    const QRectF inCapture = screen::flipped(capture, primaryHeight());
    const QRectF roundTrip = screen::flipped(inCapture, primaryHeight());
    const bool roundTripOk = rectsNearlyEqual(roundTrip, capture, kTolerance);

    // Normalised boxes are measured from the bottom, like global y: no flip.
    const QRectF normalized(0.45, 0.45, 0.1, 0.1);
    // Fractions scale with the capture's size and are then shifted by its origin: x is 320 + 0.45
    // × 640 = 608, y is 145 + 0.45 × 400 = 325, and the size is 64 by 40.
    const QRectF global(capture.x() + normalized.x() * capture.width(),
                        capture.y() + normalized.y() * capture.height(),
                        normalized.width() * capture.width(),
                        normalized.height() * capture.height());
    const QRectF expected(608, 325, 64, 40);
    const bool normalizedOk = rectsNearlyEqual(global, expected, kTolerance);

    printLine(QStringLiteral(u"  global⇄capture round-trip: ") +
              (roundTripOk ? QStringLiteral("ok") : QStringLiteral("FAIL")) + QLatin1Char(' ') +
              formatRect(roundTrip));
    printLine(QStringLiteral(u"  normalized→global:          ") +
              (normalizedOk ? QStringLiteral("ok") : QStringLiteral("FAIL")) + QLatin1Char(' ') +
              formatRect(global) + QStringLiteral(" (expected ") + formatRect(expected) +
              QLatin1Char(')'));
    return roundTripOk && normalizedOk;
}

}  // namespace zeto
