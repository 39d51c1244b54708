/*
 * Turns plain text into styled text for the reading pane and works out the direction of its
 * paragraphs and lines. The text is first split into code points tagged with script and white
 * space; styledTextRuns then merges them into runs of one script and weight, and
 * readingPaneAttributedString picks a face for each run. Formats go on in layers, from the whole
 * text to the spaces, the paragraphs and finally the runs. Positions are UTF-16 offsets
 * throughout, so a range fits the QString and the AttributedText alike.
 */
#include "highlight/StyledReadingText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPen>
#include <cmath>

#include "app/foundation/BundledFonts.h"

namespace zeto {
namespace {

// One code point of the text. Its start and length count UTF-16 units, so a range built from it
// never splits a surrogate pair.
struct Scalar {
    int start = 0;
    int length = 1;
    TextScript script = TextScript::neutral;
    bool space = false;
};

QList<Scalar> scalarsOf(const QString& text) {
    QList<Scalar> out;
    for (int i = 0; i < text.size();) {
        char32_t u = text[i].unicode();
        int n = 1;
        // A pair becomes one scalar of two units; a surrogate without its partner stays a scalar
        // of its own, so no unit is dropped.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            n = 2;
        }
        out.append({i, n, textscript::ofScalar(u), QChar::isSpace(u)});
        i += n;
    }
    return out;
}

// A face by its PostScript-style name ("OpenDyslexic-Bold": family and style), when installed.
std::optional<QFont> namedFont(const QString& name, int pixelSize) {
    // The last hyphen separates family from style. A name without one, such as "OpenDyslexic", is
    // all family and skips the style check below.
    const int dash = int(name.lastIndexOf(QLatin1Char('-')));
    const QString family = dash > 0 ? name.left(dash) : name;
    const QString style = dash > 0 ? name.mid(dash + 1) : QString();
    if (!QFontDatabase::hasFamily(family))
        return std::nullopt;
    if (!style.isEmpty() && !QFontDatabase::styles(family).contains(style))
        return std::nullopt;
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(style == QLatin1String("Bold") ? QFont::Bold : QFont::Normal);
    return font;
}

QFont bolded(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

bool hasBoldTrait(const QFont& font) {
    return QFontInfo(font).weight() >= QFont::DemiBold;
}

bool isParagraphBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

}  // namespace

int bionicPrefixLength(int length) {
    if (length <= 0)
        return 0;
    // Rounding up gives every non-empty word at least one bold unit: 7 units give 2.8 and so 3,
    // and 1 unit gives 0.4 and so 1.
    return std::max(int(std::ceil(0.4 * double(length))), 1);
}

QList<StyledTextRun> styledTextRuns(const QString& text, bool bionic) {
    QList<Scalar> scalars = scalarsOf(text);
    if (scalars.isEmpty())
        return {};
    // Neutral scalars at the start take the script of the first one that has a script; a text with
    // none at all counts as Latin.
    TextScript current = TextScript::latin;
    for (const Scalar& s : scalars)
        if (s.script != TextScript::neutral) {
            current = s.script;
            break;
        }
    // Later neutral scalars join the script before them, so one standing between Hebrew and Latin
    // stays in the Hebrew run instead of starting a third.
    for (Scalar& s : scalars) {
        if (s.script == TextScript::neutral)
            s.script = current;
        else
            current = s.script;
    }
    QList<bool> bold(scalars.size(), false);
    if (bionic) {
        for (int i = 0; i < scalars.size();) {
            if (scalars[i].space) {
                ++i;
                continue;
            }
            int end = i;
            while (end < scalars.size() && !scalars[end].space) ++end;
            const int start = scalars[i].start;
            // Measured in UTF-16 units to match bionicPrefixLength. A word is whatever stands
            // between white space, so punctuation attached to it counts too.
            const int length = scalars[end - 1].start + scalars[end - 1].length - start;
            const int prefix = bionicPrefixLength(length);
            // In a word of 5 units the prefix is 2, so the scalars at offsets 0 and 1 turn bold. A
            // surrogate pair is bold as a whole when its first unit lies inside the prefix.
            for (int k = i; k < end; ++k) bold[k] = scalars[k].start - start < prefix;
            i = end;
        }
    }
    QList<StyledTextRun> runs;
    for (int i = 0; i < scalars.size(); ++i) {
        const Scalar& s = scalars[i];
        // The scalars follow each other without a gap, so stretching the last run to the end of
        // this one keeps the whole text covered.
        if (!runs.isEmpty() && runs.last().script == s.script && runs.last().bold == bold[i]) {
            runs.last().range.length = s.start + s.length - runs.last().range.location;
            continue;
        }
        runs.append({TextRange{s.start, s.length}, s.script, bool(bold[i])});
    }
    return runs;
}

QList<TextRange> paragraphRanges(const QString& text) {
    QList<TextRange> out;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!isParagraphBreak(text[i]))
            continue;
        int end = i + 1;
        // A carriage return with a line feed is one terminator: "a\r\nb" gives the ranges {0, 3}
        // and {3, 1}.
        if (text[i] == QLatin1Char('\r') && end < text.size() && text[end] == QLatin1Char('\n'))
            ++end;
        out.append({start, end - start});
        start = end;
        // The loop's own increment then lands on the first unit of the next paragraph.
        i = end - 1;
    }
    // Only text after the last terminator adds a range, so "a\n" has one paragraph and an empty
    // text has none.
    if (start < text.size())
        out.append({start, int(text.size()) - start});
    return out;
}

void applyParagraphDirections(AttributedText& text, const QTextBlockFormat& base) {
    const auto styled = [&](TextDirection direction) {
        QTextBlockFormat format = base;
        const bool rtl = direction == TextDirection::rtl;
        format.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // Without AlignAbsolute, Qt mirrors left and right in a right-to-left layout, and Hebrew
        // would end up at the left edge.
        format.setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        return format;
    };
    const QList<TextRange> paragraphs = paragraphRanges(text.string());
    // An empty text has no ranges to loop over, yet still gets its format, left to right.
    if (paragraphs.isEmpty()) {
        text.setParagraphFormat({0, text.length()}, styled(TextDirection::ltr));
        return;
    }
    for (const TextRange& p : paragraphs)
        text.setParagraphFormat(
            p, styled(textdirection::detect(text.string().mid(p.location, p.length))));
}

QList<TextDirection> lineDirections(const QString& text) {
    QList<TextDirection> out;
    // The split keeps empty parts, so there is one entry more than there are line feeds, and an
    // empty text gives one.
    for (const QString& line : text.split(QLatin1Char('\n')))
        out.append(textdirection::detect(line));
    return out;
}

AttributedText readingPaneAttributedString(const QString& text, const QFont& font, bool bionic,
                                           const QColor& ink, double letterSpacing,
                                           double wordSpacing, double lineHeightMultiple) {
    // Has to come before the lookups by name below, which find only families that QFontDatabase
    // already knows.
    BundledFonts::shared().registerAll();
    // A font sized in points reports a pixel size of -1; its rounded point size is then used as
    // the number of pixels.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF());
    AttributedText out(text);

    QTextBlockFormat paragraph;
    // Qt takes a proportional height in percent, so a multiple of 1.5 becomes 150.
    paragraph.setLineHeight(lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    paragraph.setBottomMargin(0.6 * size);
    paragraph.setLayoutDirection(
        textdirection::detect(text) == TextDirection::rtl ? Qt::RightToLeft : Qt::LeftToRight);
    out.setParagraphFormat({0, out.length()}, paragraph);

    QTextCharFormat all;
    all.setFont(font);
    all.setForeground(ink);
    all.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    all.setFontLetterSpacing(letterSpacing);
    out.addCharFormat({0, out.length()}, all);

    if (wordSpacing > 0) {
        QTextCharFormat space;
        space.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // A space has just one letter spacing property, so it carries the sum: 1 for letters and 4
        // for words make 5.
        space.setFontLetterSpacing(letterSpacing + wordSpacing);
        for (const Scalar& s : scalarsOf(text))
            if (s.space)
                out.addCharFormat({s.start, s.length}, space);
    }

    applyParagraphDirections(out, paragraph);

    const std::optional<QFont> hebrew = BundledFonts::shared().hebrewCapableFont(size);
    std::optional<QFont> latinRegular = namedFont(QStringLiteral("OpenDyslexic-Regular"), size);
    if (!latinRegular)
        latinRegular = namedFont(QStringLiteral("OpenDyslexic"), size);
    // Comes after the whole-text format, because these run formats replace its font. A bold Latin
    // run tries the real bold face, then the regular one with its weight raised, then the pane's
    // font.
    for (const StyledTextRun& run : styledTextRuns(text, bionic)) {
        QFont face;
        bool mayNeedStroke = true;
        if (run.script == TextScript::hebrew) {
            face = hebrew.value_or(font);
            if (run.bold)
                face = bolded(face);
        } else if (!run.bold) {
            face = latinRegular.value_or(font);
        } else if (std::optional<QFont> bold =
                       namedFont(QStringLiteral("OpenDyslexic-Bold"), size)) {
            face = *bold;
        } else if (latinRegular) {
            face = bolded(*latinRegular);
        } else {
            face = bolded(font);
            mayNeedStroke = false;
        }
        QTextCharFormat format;
        // Copies only what was explicitly set on the face. One built by namedFont has no letter
        // spacing of its own, so the default is kept out of this format.
        format.setFont(face, QTextCharFormat::FontPropertiesSpecifiedOnly);
        format.setFontFamilies(face.families().isEmpty() ? QStringList{face.family()}
                                                         : face.families());
        format.setFontWeight(face.weight());
        // Asking for bold does not mean a bold face exists. When the font Qt resolves is lighter
        // than DemiBold, an outline in the ink colour thickens the glyphs, 0.5 wide at size 20.
        if (run.bold && mayNeedStroke && !hasBoldTrait(face)) {
            format.setProperty(AttributedText::kStrokeWidthProperty, -2.5);
            format.setTextOutline(QPen(ink, 0.025 * size));
        }
        out.addCharFormat(run.range, format);
    }
    return out;
}

}  // namespace zeto
