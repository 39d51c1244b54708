/*
 * Checks how plain text becomes styled reading text: it is split into runs by script, word
 * beginnings are made bold, and spacing, fonts and paragraph directions are laid over it. The
 * tests start with the small helpers, then check the assembled string, and last its copy in a
 * document. All of them count in UTF-16 units, and the styling must leave the text itself
 * unchanged, because offsets found in one form are used in the others.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

#include "highlight/StyledReadingText.h"

using namespace zeto;

namespace {

QFont baseFont(int size = 20) {
    QFont f;
    f.setFamilies({"Noto Sans", "Noto Sans Hebrew"});
    f.setPixelSize(size);
    return f;
}

// Drops the script and the plain runs, so a test can compare just the positions of the bold
// beginnings.
QList<TextRange> boldRanges(const QList<StyledTextRun>& runs) {
    QList<TextRange> out;
    for (const StyledTextRun& r : runs)
        if (r.bold)
            out.append(r.range);
    return out;
}

}  // namespace

// The expected values agree with four tenths of the length rounded up: 3 gives 1.2 and so 2, 10
// gives exactly 4.
TEST(StyledReadingText, BionicPrefixLengths) {
    for (const auto& [n, bold] :
         QList<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 2}, {5, 2}, {10, 4}})
        EXPECT_EQ(bionicPrefixLength(n), bold) << n;
}

TEST(StyledReadingText, RunsFollowScriptsAndNeutralsJoinTheirNeighbour) {
    EXPECT_TRUE(styledTextRuns("", true).isEmpty());
    // The space stays with the Latin run before it and the exclamation mark with the Hebrew one,
    // so the runs meet at 3 without a gap.
    EXPECT_EQ(styledTextRuns(u"Hi שלום!"_qs, false),
              (QList<StyledTextRun>{{{0, 3}, TextScript::latin, false},
                                    {{3, 5}, TextScript::hebrew, false}}));
    // An opening quote has no run before it and takes the script of the letters that follow.
    EXPECT_EQ(styledTextRuns(u"«שלום»"_qs, false),
              (QList<StyledTextRun>{{{0, 6}, TextScript::hebrew, false}}));
    // Text with no letters at all falls back to Latin.
    EXPECT_EQ(styledTextRuns("123 456", false),
              (QList<StyledTextRun>{{{0, 7}, TextScript::latin, false}}));
}

TEST(StyledReadingText, BionicBoldsWordBeginningsCountingVowelPoints) {
    EXPECT_EQ(boldRanges(styledTextRuns("Hello world", true)), (QList<TextRange>{{0, 2}, {6, 2}}));
    // שָׁלוֹם: seven units with its points, so three bold; unpointed שלום: two.
    EXPECT_EQ(boldRanges(styledTextRuns(u"שָׁלוֹם"_qs, true)), (QList<TextRange>{{0, 3}}));
    EXPECT_EQ(boldRanges(styledTextRuns(u"שלום"_qs, true)), (QList<TextRange>{{0, 2}}));
    // Plain runs must be returned too: together they reach from 0 to 11, the full length of the
    // text.
    const QList<StyledTextRun> runs = styledTextRuns("Hello world", true);
    EXPECT_EQ(runs.first().range.location, 0);
    EXPECT_EQ(runs.last().range.end(), 11);
}

TEST(StyledReadingText, AttributedStringKeepsTheTextAndSpacesItsWords) {
    // Offsets used below: the first space is at 5, the Hebrew word at 6 to 9, the line break at
    // 16, and the second paragraph starts at 17.
    const QString text = u"Hello שלום world\nשורה שנייה"_qs;
    const AttributedText styled =
        readingPaneAttributedString(text, baseFont(), true, Qt::black, 1.5, 3.0, 1.4);
    EXPECT_EQ(styled.string(), text);
    EXPECT_DOUBLE_EQ(styled.charFormatAt(0).fontLetterSpacing(), 1.5);
    // Letter spacing 1.5 plus word spacing 3.0; a space carries both.
    EXPECT_DOUBLE_EQ(styled.charFormatAt(5).fontLetterSpacing(), 4.5);   // a space
    EXPECT_DOUBLE_EQ(styled.charFormatAt(16).fontLetterSpacing(), 4.5);  // the line break
    EXPECT_EQ(AttributedText::lineHeightMultiple(styled.paragraphFormatAt(0)), 1.4);
    EXPECT_DOUBLE_EQ(styled.paragraphFormatAt(0).bottomMargin(), 12);
    EXPECT_EQ(styled.paragraphFormatAt(0).layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(styled.paragraphFormatAt(20).layoutDirection(), Qt::RightToLeft);
    // Without AlignAbsolute, Qt mirrors left and right in a right-to-left paragraph.
    EXPECT_EQ(styled.paragraphFormatAt(20).alignment(), Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_EQ(AttributedText::lineHeightMultiple(styled.paragraphFormatAt(20)), 1.4);

    // Latin in the dyslexia face, its bold beginning bold in fact or by stroke.
    const QTextCharFormat h = styled.charFormatAt(0);
    EXPECT_EQ(h.fontFamilies().toStringList().value(0), "OpenDyslexic");
    EXPECT_TRUE(QFontInfo(h.font()).bold() ||
                h.doubleProperty(AttributedText::kStrokeWidthProperty) < 0);
    // Offset 3 lies past the two bold letters of the five-letter word.
    EXPECT_EQ(styled.charFormatAt(3).fontWeight(), QFont::Normal);
    // Hebrew stays in a Hebrew-capable face.
    EXPECT_NE(styled.charFormatAt(7).fontFamilies().toStringList().value(0), "OpenDyslexic");

    const AttributedText noWordSpacing =
        readingPaneAttributedString("a b", baseFont(), false, Qt::black, 1, 0, 1);
    EXPECT_DOUBLE_EQ(noWordSpacing.charFormatAt(1).fontLetterSpacing(), 1);
}

TEST(StyledReadingText, ParagraphDirectionsByFirstLetter) {
    AttributedText empty;
    applyParagraphDirections(empty, QTextBlockFormat());
    EXPECT_EQ(empty.paragraphFormatAt(0).layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(empty.paragraphFormatAt(0).alignment(), Qt::AlignLeft | Qt::AlignAbsolute);

    // Digits do not decide the direction; the first letter after them does.
    AttributedText digits(u"12 שלום"_qs);
    applyParagraphDirections(digits, QTextBlockFormat());
    EXPECT_EQ(digits.paragraphFormatAt(0).layoutDirection(), Qt::RightToLeft);

    // The final line break opens an empty third line, which gets the left-to-right default.
    EXPECT_EQ(lineDirections(u"שלום\nhello\n"_qs),
              (QList<TextDirection>{TextDirection::rtl, TextDirection::ltr, TextDirection::ltr}));
}

TEST(StyledReadingText, WrittenIntoADocumentOffsetsStayThoseOfTheText) {
    // The text has 14 units, with the carriage return and line feed at 3 and 4. If that pair
    // became a single position in the document, "three" would start at 8 instead of 9.
    const QString text = "one\r\ntwo\nthree";
    AttributedText styled(text);
    QTextDocument document;
    styled.writeInto(document);
    // Qt counts the document's closing paragraph separator as a character, hence the one
    // subtracted.
    EXPECT_EQ(document.characterCount() - 1, text.size());
    EXPECT_EQ(document.characterAt(9), QChar('t'));
    EXPECT_EQ(document.findBlock(9).position(), 9);
}
