/*
 * Measures the contrast of a fixed table of colour token pairs in every appearance variant and
 * counts the rows that fall below their minimum. Translucent colours are first flattened onto the
 * window background, because a contrast ratio is only defined between opaque colours. The same run
 * measures the scrubber knob against the surfaces under it, compares two ways of resolving the
 * warning token, and checks how long text is shortened at word boundaries. The section passes only
 * when the failure count is zero and both of the other checks hold.
 */
#include <QStringList>
#include <algorithm>

#include "designkit/WordBoundary.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRPaint.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/DesignKitSelfTest.h"
#include "diagnostics/SelfTestSections.h"

namespace zeto {
namespace DesignKitSelfTest {
namespace {

QColor token(ZRColor t, ZRColorVariant variant) {
    return zrcolor::resolvedColor(t, variant);
}

// Serves as the bottom layer wherever colours are flattened, so it has to be resolved for the same
// variant as the colours above it.
QColor window(ZRColorVariant variant) {
    return zrcolor::resolved(systemColor(SystemColor::windowBackground), variant);
}

// Scales the existing alpha instead of replacing it: a colour at alpha 0.5 with factor 0.12 ends
// at 0.06. The colour is taken by value, so the caller's copy keeps its alpha.
QColor withAlphaTimes(QColor color, double factor) {
    color.setAlphaF(static_cast<float>(color.alphaF() * factor));
    return color;
}

// The passing text is padded to four characters, the width of FAIL, so the columns after it line
// up.
QString okOrFail(bool ok) {
    return ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL");
}
QString fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

}  // namespace

// The list is built on the first call and then shared, so the returned reference stays valid for
// later callers and the rows are not rebuilt for each variant.
const QList<Pair>& pairs() {
    using C = ZRColor;
    // A row holds foreground, background, background opacity, the base under the background, the
    // minimum ratio and the use that is printed. The minimums follow the WCAG levels: 7.0 for
    // enhanced text contrast, 4.5 for normal text, 3.0 for graphical parts such as bars and rings.
    // Opacity 0.12 appears in the rows whose background is a faint ink track, and there the base
    // matters because it shows through.
    static const QList<Pair> all = {
        {C::ink, C::canvas, 1, C::canvas, 7.0, QStringLiteral("primary text")},
        {C::ink, C::surface, 1, C::canvas, 7.0, QStringLiteral("text in groups")},
        {C::ink, C::paper, 1, C::canvas, 7.0, QStringLiteral("reading on paper")},
        {C::ink, C::markSoft, 1, C::canvas, 7.0, QStringLiteral("text in sentence tint")},
        {C::ink, C::accentSoft, 1, C::canvas, 7.0, QStringLiteral("text in a selected row")},
        {C::inkSecondary, C::canvas, 1, C::canvas, 4.5, QStringLiteral("secondary text")},
        {C::inkSecondary, C::surface, 1, C::canvas, 4.5,
         QStringLiteral("secondary text in groups")},
        {C::inkSecondary, C::accentSoft, 1, C::canvas, 4.5,
         QStringLiteral("secondary text, selected row")},
        {C::inkTertiary, C::canvas, 1, C::canvas, 4.5, QStringLiteral("captions")},
        {C::inkTertiary, C::surface, 1, C::canvas, 4.5, QStringLiteral("captions in groups")},
        {C::inkTertiary, C::surfaceSunk, 1, C::canvas, 4.5, QStringLiteral("captions in wells")},
        {C::markInk, C::mark, 1, C::canvas, 4.5, QStringLiteral("text on the highlighter")},
        {C::onAccent, C::accent, 1, C::canvas, 4.5, QStringLiteral("primary button, selection")},
        {C::accent, C::canvas, 1, C::canvas, 3.0, QStringLiteral("switch, focus ring")},
        {C::accent, C::surface, 1, C::canvas, 3.0, QStringLiteral("switch in a group")},
        {C::link, C::canvas, 1, C::canvas, 4.5, QStringLiteral("links")},
        {C::link, C::surface, 1, C::canvas, 4.5, QStringLiteral("links in groups")},
        {C::link, C::accentSoft, 1, C::canvas, 4.5, QStringLiteral("accent text, selected chip")},
        {C::success, C::canvas, 1, C::canvas, 4.5, QStringLiteral("success text")},
        {C::warning, C::canvas, 1, C::canvas, 4.5, QStringLiteral("warning text")},
        {C::warning, C::surface, 1, C::canvas, 4.5, QStringLiteral("warning in groups")},
        {C::danger, C::canvas, 1, C::canvas, 4.5, QStringLiteral("error text")},
        {C::danger, C::surface, 1, C::canvas, 4.5, QStringLiteral("destructive button")},
        {C::canvas, C::success, 1, C::canvas, 4.5, QStringLiteral("success badge")},
        {C::canvas, C::warning, 1, C::canvas, 4.5, QStringLiteral("warning badge")},
        {C::canvas, C::danger, 1, C::canvas, 4.5, QStringLiteral("error badge")},
        {C::link, C::surfaceSunk, 1, C::canvas, 3.0,
         QStringLiteral(
             "selected sidebar row, chip beside sunk chips, segment on its track, lit keycap")},
        {C::link, C::canvas, 1, C::canvas, 3.0,
         QStringLiteral("selected chip or lit keycap on the window")},
        {C::link, C::accentSoft, 1, C::surface, 3.0,
         QStringLiteral("radio check in a selected voice row or card")},
        {C::link, C::ink, 0.12, C::canvas, 3.0,
         QStringLiteral("progress and step bars on their track")},
        {C::link, C::ink, 0.12, C::surface, 3.0, QStringLiteral("progress bar in a group")},
        {C::link, C::ink, 0.12, C::canvas, 3.0,
         QStringLiteral("audiobook scrubber, fill on its rail")},
        {C::link, C::ink, 0.12, C::surface, 3.0,
         QStringLiteral("Settings and setup slider, fill on the system rail")},
        {C::inkTertiary, C::ink, 0.12, C::canvas, 3.0,
         QStringLiteral("chapter tick on the scrubber's rail")},
    };
    return all;
}

QString variantName(ZRColorVariant variant) {
    switch (variant) {
        case ZRColorVariant::light:
            return QStringLiteral("light");
        case ZRColorVariant::dark:
            return QStringLiteral("dark");
        case ZRColorVariant::lightHighContrast:
            return QStringLiteral("light, Increase Contrast");
        case ZRColorVariant::darkHighContrast:
            return QStringLiteral("dark, Increase Contrast");
    }
    // Reached only for a value outside the four enumerators. Leaving out a default case lets the
    // compiler warn when a new variant has no name here.
    return {};
}

QString backgroundLabel(const Pair& pair) {
    QString label = rawValue(pair.background);
    if (pair.backgroundOpacity < 1)
        label += QStringLiteral("@%1%").arg(fixed(pair.backgroundOpacity * 100, 0));
    if (pair.base != ZRColor::canvas)
        label += QLatin1Char('+') + rawValue(pair.base);
    return label;
}

// Flattens from the bottom up: base over window, background over that, foreground last. For link
// on ink at 0.12 over surface, the surface is laid on the window, ink at 12% of its alpha is laid
// on the surface, and link is compared with that result. Changing the order would measure colours
// that never appear together on screen.
double ratio(const Pair& pair, ZRColorVariant variant) {
    const QColor baseUnder = blendColor(token(pair.base, variant), window(variant));
    const QColor bg = blendColor(
        withAlphaTimes(token(pair.background, variant), pair.backgroundOpacity), baseUnder);
    const QColor fg = blendColor(token(pair.foreground, variant), bg);
    return contrastRatio(fg, bg);
}

// Returns the number of surfaces on which the knob is too faint, from 0 to 3, so the caller can
// add it to its own failure count.
int checkScrubberKnob(ZRColorVariant variant) {
    const QColor canvas = window(variant);
    const QColor label = zrcolor::resolved(systemColor(SystemColor::label), variant);
    // The knob can lie over the filled part, the bare rail or the canvas beside them, so it is
    // measured against each. Here the rail is the system label colour at 12% of its alpha, not the
    // ink token used in the table.
    const QList<std::pair<QString, QColor>> surfaces = {
        {QStringLiteral("fill"), blendColor(zrcolor::spec(ZRColor::link).nsColor(variant), canvas)},
        {QStringLiteral("rail"), blendColor(withAlphaTimes(label, 0.12), canvas)},
        {QStringLiteral("canvas"), canvas},
    };
    int failures = 0;
    for (const auto& [name, surface] : surfaces) {
        const double face = contrastRatio(ZRKnob::faceColor(), surface);
        const double edge = contrastRatio(blendColor(ZRKnob::edgeColor(), surface), surface);
        // Either the face or the edge is enough to make the knob visible. A face at 1.2 with an
        // edge at 3.4 scores 3.4 and passes the 3.0 limit. The edge is blended over the surface
        // first, so a translucent edge is judged as it would look there.
        const double value = std::max(face, edge);
        const bool ok = value >= 3.0;
        if (!ok)
            ++failures;
        printLine(QStringLiteral("    %1 knob/%2 %3 (face %4, edge %5; ≥ %6, scrubber knob)")
                      .arg(okOrFail(ok), name, fixed(value, 2), fixed(face, 2), fixed(edge, 2),
                           fixed(3.0, 1)));
    }
    return failures;
}

bool checkWarningToken(ZRColorVariant variant) {
    // The guard needs a name so that it lives until the comparison is done; an unnamed temporary
    // would be destroyed at the end of its own statement. The left side below takes no variant and
    // depends on this scope, while the right side names the variant directly.
    ScopedAppearance inside(variant);
    return hexString(zrcolor::color(ZRColor::warning)) ==
           hexString(zrcolor::spec(ZRColor::warning).nsColor(variant));
}

// Expects the whole text first and then one word fewer at each step, down to a single word. Since
// the candidate count must equal the word count, this suits only texts of at most 24 words.
bool checkCandidates(const QString& text) {
    const QStringList candidates = wordBoundaryCandidates(text, 24);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (candidates.isEmpty() || candidates.first() != text || candidates.size() != words.size())
        return false;
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        // Rebuilds the expected text independently of the function under test. For the English
        // sample, dropping four of eight words leaves "Clear, steady female voice," and the
        // trailing comma goes before the ellipsis is added.
        QString expected = words.mid(0, words.size() - i).join(QLatin1Char(' '));
        while (expected.startsWith(QLatin1Char(','))) expected.remove(0, 1);
        while (expected.endsWith(QLatin1Char(','))) expected.chop(1);
        if (candidates[i] != expected + QChar(0x2026))
            return false;
    }
    return true;
}

bool checkShortenedText() {
    const QString hebrew = QStringLiteral("קול נשי ברור ויציב, מובנה במחשב");
    const QString english = QStringLiteral("Clear, steady female voice, built into this computer");
    bool ok = checkCandidates(hebrew) && checkCandidates(english);
    // Pins one Hebrew result literally: dropping the last two of six words leaves a comma at the
    // end, which must not stand before the ellipsis.
    ok = ok && wordBoundaryCandidates(hebrew, 24).contains(QStringLiteral("קול נשי ברור ויציב…"));
    // A single word has no earlier boundary to cut at, so it must come back whole, without an
    // ellipsis, as the only candidate.
    ok = ok && wordBoundaryCandidates(QStringLiteral("Supercalifragilistic"), 24) ==
                   QStringList{QStringLiteral("Supercalifragilistic")};
    QStringList repeated;
    for (int i = 0; i < 30; ++i) repeated.append(QStringLiteral("מילה"));
    const QString thirty = repeated.join(QLatin1Char(' '));
    // With 30 words and a limit of 24, the list must hold 24 entries and begin with the first 24
    // words plus an ellipsis. The full text is therefore not offered when the limit is exceeded.
    const QStringList limited = wordBoundaryCandidates(thirty, 24);
    ok = ok && limited.size() == 24 &&
         limited.first() == repeated.mid(0, 24).join(QLatin1Char(' ')) + QChar(0x2026);
    // Without the limit argument the same text must yield all 30 steps, from the untouched
    // sentence to one word with an ellipsis.
    const QStringList unlimited = wordBoundaryCandidates(thirty);
    ok = ok && unlimited.size() == 30 && unlimited.first() == thirty &&
         unlimited.last() == QStringLiteral("מילה") + QChar(0x2026);
    return ok;
}

}  // namespace DesignKitSelfTest

bool runDesignKitContrastSection() {
    using namespace DesignKitSelfTest;
    printLine(QStringLiteral("\n── Design kit contrast (WCAG) ") + QString(25, QChar(0x2500)));
    int failures = 0;
    for (ZRColorVariant variant : allZRColorVariants()) {
        printLine(QStringLiteral("  ") + variantName(variant));
        for (const Pair& pair : pairs()) {
            const double r = ratio(pair, variant);
            // A ratio equal to the minimum passes. The comparison uses the unrounded value, so a
            // row printed as 4.50 can still fail if it is really 4.497.
            const bool ok = r >= pair.minimum;
            if (!ok)
                ++failures;
            printLine(QStringLiteral("    %1 %2/%3 %4 (≥ %5, %6)")
                          .arg(okOrFail(ok), rawValue(pair.foreground), backgroundLabel(pair),
                               fixed(r, 2), fixed(pair.minimum, 1), pair.use));
        }
        failures += checkScrubberKnob(variant);
    }
    bool warningOk = true;
    for (ZRColorVariant variant : {ZRColorVariant::light, ZRColorVariant::dark}) {
        if (!checkWarningToken(variant)) {
            warningOk = false;
            break;
        }
    }
    printLine(QStringLiteral("  warningText is ZRColor.warning: ") +
              (warningOk ? QStringLiteral("ok") : QStringLiteral("FAIL")));
    // Stored before the final result is formed, so this check runs and prints even when contrast
    // rows have failed.
    const bool shortenedOk = checkShortenedText();
    printLine(QStringLiteral("  shortened text ends at a whole word (Hebrew, English): ") +
              (shortenedOk ? QStringLiteral("ok") : QStringLiteral("FAIL")));
    return failures == 0 && warningOk && shortenedOk;
}

}  // namespace zeto
