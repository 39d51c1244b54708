#include <gtest/gtest.h>

#include "TestPages.h"
#include "recognition/LineHalves.h"
#include "recognition/TesseractTSV.h"

using namespace zeto;
using test::inkMap;

namespace {

// Lines of words 10 rows tall, 20 rows apart from the top at row 10; each word given by its
// first and last column.
InkMap linesOfWords(const QList<QList<std::pair<int, int>>>& lines) {
    QList<QRect> boxes;
    for (qsizetype l = 0; l < lines.size(); ++l)
        for (const auto& [from, to] : lines[l])
            boxes << QRect(QPoint(from, 10 + 20 * int(l)), QPoint(to, 19 + 20 * int(l)));
    return inkMap(200, 20 + 20 * int(lines.size()), boxes);
}

TEST(LineHalves, EachLineIsCutAtTheWordGapNearestTheMiddleAndEachHalfReadsAWordPastIt) {
    const InkMap map = linesOfWords({
        {{10, 40}, {45, 95}, {100, 140}, {145, 180}},  // gaps centred at 43, 98 and 143
        // The gaps at 63 and 73 touch a word 6 wide; then gaps at 123 and 153.
        {{10, 60}, {65, 70}, {75, 120}, {125, 150}, {155, 180}},
        {{120, 180}},  // a short last line on the right
        {{10, 60}},    // and one on the left
    });
    const QRect inked(10, 10, 171, 70), piece = inked.adjusted(-4, -4, 4, 4);
    const std::optional<PieceHalves> halves = planPieceHalves(map, piece, inked, 3, 3, 8);
    ASSERT_TRUE(halves);
    ASSERT_EQ(halves->lines.size(), 4);
    // The middle is column 95. Each half reads on to the next gap past the cut.
    const LineCut& first = halves->lines[0];
    EXPECT_EQ(first.cut, 98);
    EXPECT_EQ(first.leftTo, 142);
    EXPECT_EQ(first.leftPaper, 143);
    EXPECT_EQ(first.rightFrom, 43);
    EXPECT_EQ(first.rightPaper, 42);
    const LineCut& second = halves->lines[1];
    EXPECT_EQ(second.cut, 123);  // of the gaps between words wide enough, the nearest
    EXPECT_EQ(second.leftTo, 152);
    EXPECT_EQ(second.rightFrom, 73);
    // A line on one side is read by that half alone.
    EXPECT_EQ(halves->lines[2].cut, 120);
    EXPECT_EQ(halves->lines[2].leftTo, 119);
    EXPECT_EQ(halves->lines[2].rightFrom, 120);
    EXPECT_EQ(halves->lines[3].cut, 61);
    EXPECT_EQ(halves->lines[3].rightFrom, 61);
    // The lines cover the piece's rows, parted in the middle of the blank rows between them.
    EXPECT_EQ(first.top, piece.top());
    EXPECT_EQ(first.bottom, 23);
    EXPECT_EQ(second.top, 24);
    EXPECT_EQ(halves->lines[3].bottom, piece.bottom());
    EXPECT_EQ(halves->left, QRect(QPoint(piece.left(), piece.top()), QPoint(152, piece.bottom())));
    EXPECT_EQ(halves->right, QRect(QPoint(43, piece.top()), piece.bottomRight()));

    // What each half paints as paper: the parts of its lines the other half reads alone.
    const QList<PaperPart> left = otherHalfParts(*halves, true);
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(left[0].rect, QRect(QPoint(143, piece.top()), QPoint(152, 23)));
    EXPECT_EQ(left[0].paper, QPoint(143, 14));
    EXPECT_EQ(left[1].rect, QRect(QPoint(120, 44), QPoint(152, 63)));
    EXPECT_EQ(left[2].rect, QRect(QPoint(61, 64), QPoint(152, piece.bottom())));
    const QList<PaperPart> right = otherHalfParts(*halves, false);
    ASSERT_EQ(right.size(), 3);
    EXPECT_EQ(right[0].rect, QRect(QPoint(43, 24), QPoint(72, 43)));
    EXPECT_EQ(right[0].paper, QPoint(72, 33));
    EXPECT_EQ(right[1].rect, QRect(QPoint(43, 44), QPoint(119, 63)));
    EXPECT_EQ(right[2].rect, QRect(QPoint(43, 64), QPoint(60, piece.bottom())));
}

TEST(LineHalves, APieceWithALineThatHasNoCutAcrossTheMiddleIsKeptWhole) {
    const QRect inked(10, 10, 171, 30), piece = inked.adjusted(-4, -4, 4, 4);
    // The second line is one run of ink across the middle.
    EXPECT_FALSE(planPieceHalves(linesOfWords({{{10, 90}, {100, 180}}, {{10, 180}}}), piece, inked,
                                 3, 3, 8));
    // Its only gaps near the middle part a word too narrow to stand at a half's edge.
    EXPECT_FALSE(
        planPieceHalves(linesOfWords({{{10, 90}, {100, 180}}, {{10, 92}, {97, 100}, {105, 180}}}),
                        piece, inked, 3, 3, 8));
}

// A word row of a half's output: block, paragraph and line, then its box and text.
QString word(int block, int paragraph, int line, int left, int top, const QString& text) {
    return QStringLiteral("5\t1\t%1\t%2\t%3\t1\t%4\t%5\t20\t10\t96\t%6")
        .arg(block)
        .arg(paragraph)
        .arg(line)
        .arg(left)
        .arg(top)
        .arg(text);
}

QString word(int block, int paragraph, int line, int left, int top, const char16_t* text) {
    return word(block, paragraph, line, left, top, QString::fromUtf16(text));
}

QString rows(const QStringList& words) {
    return words.join(QLatin1Char('\n'));
}

QString joinedText(const std::optional<QString>& tsv) {
    return tsv ? assembleRecognizedText(*tsv, 0, 0, {}).string : QStringLiteral("(refused)");
}

QStringList paragraphsOf(const QString& tsv) {
    QStringList paragraphs;
    for (const QString& row : tsv.split(QLatin1Char('\n')))
        if (row.startsWith(QLatin1String("5\t")))
            paragraphs << row.section(QLatin1Char('\t'), 3, 3);
    return paragraphs;
}

// Two lines, rows 0..19 and 20..39 of the capture, cut at column 100, read at twice the size:
// on the page, the left half's image starts at column -10 and the right half's at 190.
PieceHalves twoLines() {
    return {QRect(0, 0, 120, 40),
            QRect(80, 0, 120, 40),
            {{0, 19, 100, 119, 80, 120, 79}, {20, 39, 100, 119, 80, 120, 79}}};
}

TEST(LineHalves, HalvesJoinLineByLineInReadingOrder) {
    const PieceHalves halves = twoLines();
    // The left half also read "two" past the cut, and the right half "one" before it: each
    // keeps the words on its side.
    const HalfRead left{rows({word(1, 1, 1, 10, 12, "one"), word(1, 1, 1, 200, 12, "two"),
                              word(1, 1, 2, 10, 52, "three")}),
                        -10, -10};
    const HalfRead right{rows({word(1, 1, 1, -30, 12, "one"), word(1, 1, 1, 20, 12, "two"),
                               word(1, 1, 2, 20, 52, "four")}),
                         -10, 190};
    const std::optional<QString> joined = joinPieceHalves(halves, left, right, 2.0);
    EXPECT_EQ(joinedText(joined), QStringLiteral("one two\nthree four"));
    // Boxes move to the page (and flip into the capture's rectangle, its origin at the bottom).
    const RecognizedText text = assembleRecognizedText(*joined, 400, 80, QRectF(0, 0, 200, 40));
    ASSERT_EQ(text.words.size(), 4);
    EXPECT_EQ(text.words[1].bounds, QRectF(105, 34, 10, 5));

    // A Hebrew line starts on the right; a line on one side alone joins as it is.
    const HalfRead hebrewLeft{word(1, 1, 1, 10, 12, u"שלום"), -10, -10};
    const HalfRead hebrewRight{
        rows({word(1, 1, 1, 20, 12, u"עולם"), word(1, 1, 2, 20, 52, u"סוף")}), -10, 190};
    EXPECT_EQ(joinedText(joinPieceHalves(halves, hebrewLeft, hebrewRight, 2.0)),
              QString::fromUtf16(u"עולם שלום\nסוף"));
    // Digits keep a Hebrew line's order.
    const HalfRead number{word(1, 1, 1, 10, 12, "2024"), -10, -10};
    EXPECT_EQ(joinedText(joinPieceHalves(halves, number, hebrewRight, 2.0)),
              QString::fromUtf16(u"עולם 2024\nסוף"));
}

TEST(LineHalves, ALineOfBothScriptsAcrossItsCutIsOrderedFromWhereItsWordsStand) {
    const PieceHalves halves = twoLines();
    // A Hebrew line with an English name left of the cut: "במחשב עם Linux אפשר" drawn right to
    // left, whichever order the left half gave its two words.
    const HalfRead left{rows({word(1, 1, 1, 60, 12, "Linux"), word(1, 1, 1, 10, 12, u"אפשר")}), -10,
                        -10};
    const HalfRead right{rows({word(1, 1, 1, 70, 12, u"במחשב"), word(1, 1, 1, 20, 12, u"עם")}), -10,
                         190};
    EXPECT_EQ(joinedText(joinPieceHalves(halves, left, right, 2.0)),
              QString::fromUtf16(u"במחשב עם Linux אפשר"));
    // An English line with two Hebrew words across the cut, drawn right to left among the rest.
    const HalfRead englishLeft{rows({word(1, 1, 1, 10, 12, "open"), word(1, 1, 1, 60, 12, "the"),
                                     word(1, 1, 1, 130, 12, u"חדש")}),
                               -10, -10};
    const HalfRead englishRight{
        rows({word(1, 1, 1, 20, 12, u"קובץ"), word(1, 1, 1, 70, 12, "now")}), -10, 190};
    EXPECT_EQ(joinedText(joinPieceHalves(halves, englishLeft, englishRight, 2.0)),
              QString::fromUtf16(u"open the קובץ חדש now"));
}

TEST(LineHalves, ParagraphsEndOnlyWhereEveryHalfThatReadBothLinesEndsOne) {
    const PieceHalves halves = twoLines();
    const auto twoParagraphs = [](int x) {
        return rows({word(1, 1, 1, x, 12, "end."), word(1, 2, 1, x, 52, "Next")});
    };
    const auto oneParagraph = [](int x) {
        return rows({word(1, 1, 1, x, 12, "end"), word(1, 1, 2, x, 52, "next")});
    };
    EXPECT_EQ(paragraphsOf(*joinPieceHalves(halves, {twoParagraphs(10), -10, -10},
                                            {twoParagraphs(20), -10, 190}, 2.0)),
              (QStringList{"1", "1", "2", "2"}));
    // A half's ragged edge can look like a paragraph's end to it: the other half goes on.
    EXPECT_EQ(paragraphsOf(*joinPieceHalves(halves, {twoParagraphs(10), -10, -10},
                                            {oneParagraph(20), -10, 190}, 2.0)),
              (QStringList{"1", "1", "1", "1"}));
    // Neither half read both lines: a line that starts on the other side starts a paragraph.
    const HalfRead firstOnly{word(1, 1, 1, 10, 12, "end"), -10, -10};
    const HalfRead secondOnly{word(1, 1, 1, 20, 52, u"סוף"), -10, 190};
    EXPECT_EQ(paragraphsOf(*joinPieceHalves(halves, firstOnly, secondOnly, 2.0)),
              (QStringList{"1", "2"}));
}

TEST(LineHalves, HalvesThatDoNotMatchThePiecesLinesAreRefused) {
    const PieceHalves halves = twoLines();
    const HalfRead english{word(1, 1, 1, 20, 12, "hello"), -10, 190};
    // A half that took the two lines for one.
    const HalfRead oneLine{rows({word(1, 1, 1, 10, 12, "a"), word(1, 1, 1, 40, 52, "b")}), -10,
                           -10};
    EXPECT_FALSE(joinPieceHalves(halves, oneLine, english, 2.0));
    // A half that read one line as two.
    const HalfRead twoReads{rows({word(1, 1, 1, 10, 12, "a"), word(1, 1, 2, 40, 14, "b")}), -10,
                            -10};
    EXPECT_FALSE(joinPieceHalves(halves, twoReads, english, 2.0));
    // Nothing read is nothing joined.
    EXPECT_EQ(joinedText(joinPieceHalves(halves, {}, {}, 2.0)), QString());
}

}  // namespace
