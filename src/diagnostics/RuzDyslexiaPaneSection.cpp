/*
 * Checks the text styling behind the dyslexia reading pane against values worked out by hand. It
 * covers how a string is cut into runs by script and bold prefix, how spacing is attached to the
 * finished text, how settings are clamped, and which direction a text gets. The checks are direct
 * calls on fixed strings and settings, with no state carried from one group to the next.
 */
#include <QFontInfo>
#include <cmath>

#include "app/foundation/AppSettings.h"
#include "app/foundation/DyslexiaPaneStyle.h"
#include "app/foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "highlight/StyledReadingText.h"

namespace zeto::RuzSelfTest {
namespace {

// Walks the runs with a running end position: each must start exactly where the one before it
// ended, and the last must end at length. Runs 0 to 3 and 3 to 8 cover a length of 8; a gap or an
// overlap fails at once. An empty list is false, even for length 0.
bool covers(const QList<StyledTextRun>& runs, int length) {
    int at = 0;
    for (const StyledTextRun& r : runs) {
        if (r.range.location != at)
            return false;
        at = r.range.end();
    }
    return !runs.isEmpty() && at == length;
}

// Spacing values pass through format properties, so they are compared with a small tolerance
// instead of exactly.
bool near(double a, double b) {
    return std::abs(a - b) < 0.001;
}

// Turns the mode on and sets only the three spacings, leaving the rest at the defaults. The result
// is optional, so callers test it before reading a field.
std::optional<DyslexiaPaneStyle> styleWith(double letter, double word, double line) {
    AppSettings s = AppSettings::defaults();
    s.dyslexiaModeEnabled = true;
    s.dyslexiaLetterSpacing = letter;
    s.dyslexiaWordSpacing = word;
    s.dyslexiaLineSpacing = line;
    return DyslexiaPaneStyle::from(s);
}

}  // namespace

void runDyslexiaPaneSection() {
    printLine(QStringLiteral("\n• Dyslexia reading pane"));
    // The four cases fit two fifths of the word, with at least one letter for a word that is not
    // empty: 5 gives 2, 10 gives 4, 1 still gives 1, and 0 gives 0.
    check(QStringLiteral("bionic prefix 5→2"), bionicPrefixLength(5) == 2);
    check(QStringLiteral("bionic prefix 1→1"), bionicPrefixLength(1) == 1);
    check(QStringLiteral("bionic prefix 10→4"), bionicPrefixLength(10) == 4);
    check(QStringLiteral("bionic prefix 0→0"), bionicPrefixLength(0) == 0);

    const QString mixed = QStringLiteral(u"Hi שלום!");
    // With bold prefixes off, only a change of script starts a new run. The space joins the Latin
    // run before it and the exclamation mark joins the Hebrew one, so eight characters give two
    // runs.
    const QList<StyledTextRun> runs = styledTextRuns(mixed, false);
    check(QStringLiteral("runs are contiguous & cover the string"),
          covers(runs, int(mixed.size())));
    check(QStringLiteral("mixed splits into 2 script runs"), runs.size() == 2);
    check(QStringLiteral("first run is Latin 'Hi '"),
          !runs.isEmpty() && runs.first().script == TextScript::latin &&
              runs.first().range == TextRange{0, 3});
    check(QStringLiteral("second run is Hebrew"),
          !runs.isEmpty() && runs.last().script == TextScript::hebrew);

    // Bold prefixes cut each word in two, so there are more runs, but together they must still
    // span all 11 characters.
    const QList<StyledTextRun> bionic = styledTextRuns(QStringLiteral("Hello world"), true);
    check(QStringLiteral("bionic still covers the string"), covers(bionic, 11));
    QList<TextRange> bold;
    for (const StyledTextRun& r : bionic)
        if (r.bold)
            bold.append(r.range);
    // Both words have five letters and so get two bold ones each: 0 to 2 for "He" and 6 to 8 for
    // "wo", after the space at 5.
    check(QStringLiteral("bionic bolds 'He' and 'wo'"),
          bold == QList<TextRange>{TextRange{0, 2}, TextRange{6, 2}});

    const QString text = QStringLiteral(u"Hello שלום world");
    AppSettings settings = AppSettings::defaults();
    settings.readingPaneFontName = QStringLiteral("system");
    settings.readingPaneFontSize = 20;
    const AttributedText styled =
        readingPaneAttributedString(text, settings.readingPaneFont(), true,
                                    systemColor(SystemColor::label).current(), 1.5, 3.0, 1.4);
    // Spacing has to be carried by formatting, not by added characters. Otherwise a range worked
    // out on the source text would point at the wrong place in the styled text.
    check(QStringLiteral("content byte-identical"), styled.string() == text);
    check(QStringLiteral("length preserved"), styled.length() == text.size());
    const QTextCharFormat first = styled.charFormatAt(0);
    check(
        QStringLiteral("letter spacing kern = 1.5"),
        first.hasProperty(QTextFormat::FontLetterSpacing) && near(first.fontLetterSpacing(), 1.5));
    // The first space is at index 5. A space carries both spacings in one value, 1.5 for letters
    // plus 3.0 for words, which makes 4.5.
    const QTextCharFormat space = styled.charFormatAt(int(text.indexOf(QLatin1Char(' '))));
    check(
        QStringLiteral("space kern = letter + word (4.5)"),
        space.hasProperty(QTextFormat::FontLetterSpacing) && near(space.fontLetterSpacing(), 4.5));
    // QFontInfo describes the font actually matched, which may have no bold face even if one was
    // requested. A negative stroke width is then accepted as bold.
    check(QStringLiteral("bionic prefix is bold (real or synthetic)"),
          QFontInfo(first.font()).bold() ||
              (first.hasProperty(AttributedText::kStrokeWidthProperty) &&
               first.doubleProperty(AttributedText::kStrokeWidthProperty) < 0));
    const std::optional<double> multiple =
        AttributedText::lineHeightMultiple(styled.paragraphFormatAt(0));
    check(QStringLiteral("line spacing multiple = 1.4"), multiple && near(*multiple, 1.4));

    // Each style pushes one value out of range and keeps the other two ordinary, so a failure
    // points to one limit: 9 becomes 5, -3 becomes 0 and 4 becomes 2.5. A clamped value is the
    // limit itself, so exact comparison works.
    const auto letter = styleWith(9, 2, 1.4), word = styleWith(1.5, -3, 1.4),
               line = styleWith(1.5, 2, 4);
    check(QStringLiteral("letter spacing clamped ≤ 5"), letter && letter->letterSpacing == 5);
    check(QStringLiteral("word spacing clamped ≥ 0"), word && word->wordSpacing == 0);
    check(QStringLiteral("line spacing clamped ≤ 2.5"), line && line->lineSpacing == 2.5);

    // The first strong character decides, not the majority: this text has four Hebrew letters and
    // five Latin ones and still reads right to left.
    check(QStringLiteral("first-strong Hebrew → rtl"),
          textdirection::detect(QStringLiteral(u"שלום hello")) == TextDirection::rtl);
    check(QStringLiteral("first-strong Latin → ltr"),
          textdirection::detect(QStringLiteral(u"hello שלום")) == TextDirection::ltr);
    // Digits, spaces and the ellipsis are not strong characters, so the search finds nothing and
    // falls back to left to right.
    check(QStringLiteral("no strong char → ltr"),
          textdirection::detect(QStringLiteral(u"123 …")) == TextDirection::ltr);
}

}  // namespace zeto::RuzSelfTest
