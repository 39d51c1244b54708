/*
 * Checks the highlight colours and geometry, then times how fast the highlight moves from word to
 * word. The checks share no state: each builds its own input, prints its result through
 * reportCheck and hands back a verdict that runHighlightPolicySection folds into one. Colours go
 * through HighlightPolicy to a palette and are judged by contrast after blending, while boxes go
 * through ScreenHighlightLayout, ReadingTextView and HighlightView. The vowel-point check and the
 * timing show real views and pump the event loop, so the section needs the application object and
 * has to run on the main thread.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <limits>

#include "designkit/ZRColor.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/GalleryHighlightRenders.h"
#include "diagnostics/SelfTestSections.h"
#include "foundation/AppSettings.h"
#include "foundation/Format.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/HighlightView.h"
#include "highlight/ReadingTextView.h"
#include "highlight/ScreenHighlightLayout.h"
#include "highlight/StyledReadingText.h"
#include "mainwindow/HighlightColorPicker.h"
#include "setup/SetupReadingModel.h"

namespace zeto {
namespace {

using HighlightPolicy::Backdrop;
using HighlightPolicy::Palette;

// Six highlight swatches and five colours at the edges of the range, then every colour that the
// settings and the setup offer.
QStringList coloursUnderTest() {
    // These literals are already upper case, which the duplicate test below relies on: an offered
    // "#ffd60a" is raised to "#FFD60A", found here and skipped.
    QStringList colours = {"#FFD60A", "#8FD694", "#F6A6C8", "#8CC8FF", "#FFB26B", "#C6B5FF",
                           "#0A84FF", "#5E2CA5", "#000000", "#FF3B30", "#FFFFFF"};
    // Takes the addresses of the two lists, so both functions must return references to lists of
    // one type that outlive the loop.
    for (const auto* offered : {&HighlightColorPicker::presets(), &setupHighlightSwatches()})
        for (const auto& [hex, name] : *offered)
            if (!colours.contains(hex.toUpper()))
                colours.append(hex.toUpper());
    return colours;
}

// Hands `ok` back unchanged, so a caller can print a result and fold it in one expression. "ok" is
// padded to the width of "FAIL" to keep the labels aligned.
bool reportCheck(bool ok, const QString& label) {
    printLine(QStringLiteral("  ") + (ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL")) +
              QLatin1Char(' ') + label);
    return ok;
}

QString variantName(ZRColorVariant v) {
    return v == ZRColorVariant::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// `top` painted at its own alpha over `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
    return HighlightPolicy::mix(top, bottom, top.alphaF());
}

// Keeps both colours unresolved, because the same page is resolved once for light and once for
// dark.
struct PageBackdrop {
    QString name;
    KitColor background, text;
};

// Blends each palette over each backdrop in the order it would be painted and measures the
// contrast that is left. Every combination is tried even after a failure, so a single run lists
// all the colours that fall short.
bool checkHighlightContrast() {
    const QList<ZRColorVariant> variants = {ZRColorVariant::light, ZRColorVariant::dark};
    const QList<PageBackdrop> pages = {
        {QStringLiteral("paper"), zrcolor::nsColor(ZRColor::paper), zrcolor::nsColor(ZRColor::ink)},
        {QStringLiteral("plain"), systemColor(SystemColor::textBackground),
         systemColor(SystemColor::label)}};
    // Background first, then text: black on white, and white on a dark grey.
    const QList<std::pair<QColor, QColor>> screens = {
        {QColor::fromRgbF(1, 1, 1), QColor::fromRgbF(0, 0, 0)},
        {QColor::fromRgbF(0.118f, 0.118f, 0.118f), QColor::fromRgbF(1, 1, 1)}};
    // Starts at the largest double so that the first measured ratio replaces it.
    double worst = std::numeric_limits<double>::max();
    QStringList failures;
    const QStringList colours = coloursUnderTest();
    for (ZRColorVariant v : variants) {
        for (const QString& hex : colours) {
            const KitColor base = HighlightPolicy::color(hex);
            for (const PageBackdrop& page : pages) {
                const Palette p =
                    HighlightPolicy::palette(base, Backdrop::page(page.background, page.text), v);
                const QColor background = page.background.resolve(v);
                const QColor text = page.text.resolve(v);
                // The sentence tint goes on the page first and the word tint on top of that blend,
                // so the word is measured against both layers. Text on a page is drawn above the
                // highlight and keeps its own colour, unless the palette supplies a separate ink
                // for the word.
                const QColor s = over(p.sentence, background);
                const QColor w = over(p.word, s);
                const double word = contrastRatio(p.wordInk.value_or(text), w);
                const double sentence = contrastRatio(text, s);
                worst = std::min({worst, word, sentence});
                // A ratio of exactly 4.5 passes. One entry covers both ratios, so the line shows
                // the good value next to the bad one.
                if (word < 4.5 || sentence < 4.5)
                    failures << formatted(QStringLiteral("%@ %@ %@ word %.2f sentence %.2f"),
                                          {variantName(v), page.name, hex, word, sentence});
            }
            // The screen palette is made without knowing what lies beneath it, so this one palette
            // has to hold over both the light and the dark pair.
            const Palette p = HighlightPolicy::palette(base, Backdrop::screen(), v);
            for (const auto& [b, t] : screens) {
                // On the screen the highlight covers the text as well as the background, so both
                // are tinted before they are compared. Measuring the untinted text here would
                // overstate the contrast.
                const QColor sb = over(p.sentence, b), st = over(p.sentence, t);
                const double sentence = contrastRatio(st, sb);
                const double word = contrastRatio(over(p.word, st), over(p.word, sb));
                worst = std::min({worst, word, sentence});
                if (word < 4.5 || sentence < 4.5)
                    failures << formatted(QStringLiteral("%@ screen %@ word %.2f sentence %.2f"),
                                          {variantName(v), hex, word, sentence});
            }
        }
    }
    for (const QString& line : failures) printLine(QStringLiteral("    ") + line);
    // These lines only inform and do not touch the verdict. The figures are the opacities of the
    // tints, not contrast ratios.
    for (ZRColorVariant v : variants) {
        const KitColor mark = zrcolor::nsColor(ZRColor::mark);
        const Palette screen = HighlightPolicy::palette(mark, Backdrop::screen(), v);
        const Palette paper = HighlightPolicy::palette(
            mark, Backdrop::page(zrcolor::nsColor(ZRColor::paper), zrcolor::nsColor(ZRColor::ink)),
            v);
        printLine(formatted(
            QStringLiteral(u"    brand %@: screen word %.2f sentence %.2f · paper word %.2f "
                           u"sentence %.2f"),
            {variantName(v), screen.word.alphaF(), screen.sentence.alphaF(), paper.word.alphaF(),
             paper.sentence.alphaF()}));
    }
    // The verdict rests on the failure list alone; `worst` is there for the reader of the report.
    // The colour count is taken after duplicates were dropped.
    return reportCheck(
        failures.isEmpty(),
        formatted(QStringLiteral(u"ink/text ≥ 4.5 under the highlight: %d colours × light/dark × "
                                 u"paper/plain/screen (worst %.2f)"),
                  {int(colours.size()), worst}));
}

// Pins two rules: the stored default hex stands for the brand mark, and any other picked hex comes
// back as it was. It then checks how swatches are matched to a stored value.
bool checkHighlightColourChoice() {
    const QColor c =
        HighlightPolicy::color(QStringLiteral("#FFD60A")).resolve(ZRColorVariant::light);
    // The brand mark as it should resolve in light, #F8C63C. It differs from the stored default
    // #FFD60A, so the check fails if the policy merely parses the hex.
    const QColor m = QColor::fromRgb(248, 198, 60);
    QString normalised = QStringLiteral("ffd60a").trimmed().toUpper();
    if (!normalised.startsWith(QLatin1Char('#')))
        normalised.prepend(QLatin1Char('#'));
    // A contrast ratio near 1 only shows equal luminance, which two different hues can share, so
    // the hex strings are compared as well.
    const bool kept =
        contrastRatio(c, m) < 1.01 && hexString(c) == hexString(m) &&
        hexString(
            HighlightPolicy::color(QStringLiteral("#8FD694")).resolve(ZRColorVariant::light)) ==
            QLatin1String("#8FD694") &&
        normalised == QLatin1String("#FFD60A");
    const bool first = reportCheck(
        kept, QStringLiteral("never-chosen colour is the brand mark; a picked colour is kept"));
    using HighlightPolicy::hexMatches;
    // Matching has to ignore case, outer spaces and a missing '#', yet keep the rendered brand
    // colour #F8C63C apart from the stored #FFD60A. `value(0)` yields an empty pair for an empty
    // list, so a missing swatch fails the check instead of reading out of bounds.
    const bool selected =
        hexMatches("ffd60a", "#FFD60A") && hexMatches(" #FFD60A", "#FFD60A") &&
        !hexMatches("#FFD60A", "#8FD694") && hexMatches("#8fd694", "#8FD694") &&
        !hexMatches(hexString(m), "#FFD60A") &&
        HighlightColorPicker::presets().value(0).first == QLatin1String("#FFD60A") &&
        setupHighlightSwatches().value(0).first == QLatin1String("#FFD60A");
    const bool second = reportCheck(
        selected,
        QStringLiteral(
            "the brand highlighter is the first swatch, selected for the stored default"));
    // Both results were computed and printed before this line, so a failed first check does not
    // hide the second.
    return first && second;
}

// Feeds hand-made word boxes to the layout and compares the line bands it derives. The earlier
// words sit at y 100 and the later ones at y 70, so y grows upwards here.
bool checkLineBands() {
    // Each word is two characters long and starts three after the one before, which leaves one
    // character between neighbours.
    const auto word = [](int i, int location, const QRectF& box) {
        return Word{QStringLiteral("w") + QString::number(i), TextRange{location, 2}, box};
    };
    // Two lines of three words. Word 1 is shorter than its neighbours (y 104, height 12) and must
    // still be given the full band of its line, y 100 and height 20.
    const ScreenHighlightLayout layout(
        {word(0, 0, {10, 100, 40, 20}), word(1, 3, {60, 104, 40, 12}),
         word(2, 6, {110, 100, 40, 20}), word(3, 9, {10, 70, 40, 20}),
         word(4, 12, {60, 70, 40, 20}), word(5, 15, {110, 70, 40, 20})});
    // Both boxes share one height but are 550 apart (50 to 600), so they must count as two lines.
    const ScreenHighlightLayout columns(
        {word(0, 0, {10, 100, 40, 20}), word(1, 3, {600, 100, 40, 20})});
    const std::optional<QRectF> short1 = layout.wordRect(1);
    // Start 3 and length 11 cover characters 3 to 13, which are words 1 to 4. That gives 60 to 150
    // on the first line and 10 to 100 on the second, leaving out words 0 and 5.
    const QList<QRectF> sentence = layout.sentenceRects({3, 11});
    // The sizes and the optional are tested first, because the later terms index the list and read
    // through the optional.
    const bool ok = layout.lines().size() == 2 && short1 && short1->y() == 100 &&
                    short1->height() == 20 && sentence.size() == 2 && sentence[0].left() == 60 &&
                    sentence[0].right() == 150 && sentence[1].left() == 10 &&
                    sentence[1].right() == 100 && columns.lines().size() == 2;
    return reportCheck(
        ok, QStringLiteral(u"OCR words → steady line bands; sentence → one rect per line; columns "
                           u"split"));
}

// Lays out a pointed Hebrew sentence in a real view, asks for the box of one word and compares it
// with the ink bounds of each glyph in that word. Marks below the letters reach lowest, so a box
// built from the letters alone would cut them off.
bool checkPaneVowelPoints() {
    const QString text = QStringLiteral(u"זֵטוֹ מַקְרִיא אֶת מָה שֶׁמּוֹפִיעַ עַל הַמָּסָךְ.");
    AppSettings settings = AppSettings::defaults();
    settings.readingPaneFontName = QStringLiteral("system");
    settings.readingPaneFontSize = 30;
    const QFont font = settings.readingPaneFont();
    AttributedText styled(text);
    QTextCharFormat all;
    all.setFont(font);
    all.setForeground(systemColor(SystemColor::label).current());
    styled.addCharFormat({0, styled.length()}, all);
    QTextBlockFormat paragraph;
    // Spacing follows the font size of 30: 10.5 extra between lines and 18 below the paragraph.
    paragraph.setLineHeight(0.35 * 30, QTextBlockFormat::LineDistanceHeight);
    paragraph.setBottomMargin(0.6 * 30);
    applyParagraphDirections(styled, paragraph);

    ReadingTextView view;
    view.resize(900, 300);
    // Laid out at its real width (offscreen: nothing reaches the screen).
    view.show();
    QCoreApplication::processEvents();
    view.clearHighlight(false);
    view.setText(styled);
    view.setMeasureWidth(ReadingTextView::measureSample(font, 0));
    view.contentInsets();

    // Must repeat the spelling in `text` code unit for code unit, or indexOf finds nothing. Vowel
    // points are characters of their own, so the length counts them too.
    const QString target = QStringLiteral(u"שֶׁמּוֹפִיעַ");
    const TextRange word{int(text.indexOf(target)), int(target.size())};
    const QList<QRectF> boxes = view.rectsForRange(word);
    if (boxes.isEmpty())
        return reportCheck(false, QStringLiteral("pane word box holds the vowel points (no box)"));
    const QRectF box = boxes.first();
    const QTextBlock block = view.document()->findBlock(word.location);
    // The layout counts from the start of its block, while `word` counts from the start of the
    // document, hence the subtraction here and in glyphRuns.
    const QTextLine line = block.layout()->lineForTextPosition(word.location - block.position());
    qreal inkBottom = std::numeric_limits<qreal>::lowest();
    bool ok = true;
    for (const QGlyphRun& run : line.glyphRuns(word.location - block.position(), word.length)) {
        const QList<quint32> glyphs = run.glyphIndexes();
        for (int g = 0; g < glyphs.size(); ++g) {
            const QRectF ink = run.rawFont().boundingRect(glyphs[g]);
            // A glyph without ink has no extent to compare.
            if (ink.isEmpty())
                continue;
            // The view is flipped: y grows downwards.
            const qreal baseline = block.layout()->position().y() + run.positions()[g].y();
            // Glyph bounds are relative to the baseline, so ink above it has a negative top. Half
            // a unit of slack absorbs rounding: with a box bottom of 60, ink down to 60.4 passes
            // and ink down to 60.6 fails.
            inkBottom = std::max(inkBottom, baseline + ink.bottom());
            if (box.bottom() + 0.5 < baseline + ink.bottom() ||
                baseline + ink.top() < box.top() - 0.5)
                ok = false;
        }
    }
    return reportCheck(ok, formatted(QStringLiteral(u"pane word box holds the vowel points (box "
                                                    u"bottom %.1f ≥ ink %.1f)"),
                                     {box.bottom(), inkBottom}));
}

// From a word spanning x 100 to 160, a box 10 further along the same line is near. One on another
// line is not, nor is one 540 away on the same line.
bool checkGlide() {
    const QRectF current(100, 100, 60, 20);
    const bool ok = HighlightView::isNearby(current, {170, 100, 50, 20}) &&
                    !HighlightView::isNearby(current, {10, 70, 50, 20}) &&
                    !HighlightView::isNearby(current, {700, 100, 50, 20});
    return reportCheck(
        ok, QStringLiteral("glide to the next word; cross-fade to a new line or a far word"));
}

}  // namespace

// Returns the mean cost of one highlight move, including the lookup and the final paint. `updates`
// is the divisor and has to be above zero.
double measurePerWordUpdateMicroseconds(int updates) {
    HighlightView view(QSize(1440, 900));
    view.show();
    const Palette palette = HighlightPolicy::palette(zrcolor::nsColor(ZRColor::mark),
                                                     Backdrop::screen(), ZRColorVariant::light);
    QList<Word> words;
    // Twelve columns by fifty rows, filled from the top down: word 13 lands in column 1, row 1, at
    // x 140 and y 844. Starts are six apart and words five long, so no ranges touch.
    for (int i = 0; i < 600; ++i)
        words.append(Word{QStringLiteral("w"), TextRange{6 * i, 5},
                          QRectF(40 + 100 * (i % 12), 860 - 16 * (i / 12), 80, 14)});
    const ScreenHighlightLayout layout(words);
    // Built before the clock starts, so only the work done per word is timed. Characters 0 to 59
    // hold the first ten words.
    const QList<QRectF> sentence = layout.sentenceRects({0, 60});
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < updates; ++n) {
        // Wraps round the word list, so 2000 updates go through the 600 words three times and then
        // 200 more.
        const Word& w = words[n % words.size()];
        const std::optional<int> index = layout.wordIndex(w.range);
        if (!index)
            continue;
        if (const std::optional<QRectF> rect = layout.wordRect(*index))
            view.update(sentence, palette.sentence, palette.word,
                        palette.wordRing.value_or(QColor()), true, *rect);
    }
    // The pending paint, as the next frame would draw it.
    QCoreApplication::processEvents();
    // Nanoseconds to microseconds, then per update: 50,000,000 ns over 2000 updates gives 25.
    return double(clock.nsecsElapsed()) / 1000.0 / updates;
}

bool runHighlightPolicySection() {
    printLine(QStringLiteral(u"\n── Highlight policy ") + QString(35, QChar(0x2500)));
    // Each later call stands to the left of `&& ok`, so it still runs and prints after an earlier
    // failure. Swapping the operands would skip it.
    bool ok = checkHighlightContrast();
    ok = checkHighlightColourChoice() && ok;
    ok = checkLineBands() && ok;
    ok = checkPaneVowelPoints() && ok;
    ok = checkGlide() && ok;
    const double mean = measurePerWordUpdateMicroseconds(2000);
    // The budget is one millisecond per word. It is measured time, so the figure varies with the
    // machine and its load.
    ok = reportCheck(mean < 1000,
                     formatted(QStringLiteral(u"per-word update (lookup in 600 words + layer move) "
                                              u"%.0f µs on the main thread"),
                               {mean})) &&
         ok;
    ok = runSelectionHighlightScenarios() && ok;
    return ok;
}

}  // namespace zeto
