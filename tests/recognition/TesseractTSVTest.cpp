#include <gtest/gtest.h>

#include "recognition/TesseractTSV.h"
#include "recognition/WordBoxMapping.h"

using namespace zeto;

namespace {

const QString kHeader = QStringLiteral(
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_"
    "num\tleft\ttop\twidth\theight\tconf\ttext");

// A word row: block, paragraph, line, box, confidence and text.
QString row(int block, int par, int line, QString box, QString conf, QString text) {
    return QStringLiteral("5\t1\t%1\t%2\t%3\t1\t").arg(block).arg(par).arg(line) + box +
           QLatin1Char('\t') + conf + QLatin1Char('\t') + text;
}

QString page(const QStringList& rows) {
    return (QStringList{kHeader} + rows).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TEST(WordBoxMapping, PixelBoxesFlipIntoTheCaptureRectangle) {
    EXPECT_EQ(mapPixelBox(QRectF(0, 0, 100, 20), 200, 100, QRectF(1000, 500, 100, 50)),
              QRectF(1000, 540, 50, 10));
    EXPECT_EQ(mapPixelBox(QRectF(0, 0, 100, 20), 0, 100, QRectF(1000, 500, 100, 50)), QRectF());
    EXPECT_EQ(mapNormalizedBox(QRectF(0.45, 0.45, 0.1, 0.1), QRectF(320, 145, 640, 400)),
              QRectF(608, 325, 64, 40));
}

TEST(TesseractTSV, AssemblyKeepsConfidentWordsWithLinesAndSpaces) {
    const QString tsv = page({
        row(1, 1, 1, "0\t0\t10\t10", "95", "one"),
        row(1, 1, 1, "12\t0\t10\t10", "30", "two"),        // 30 is confident
        row(1, 1, 1, "24\t0\t10\t10", "29.9", "dropped"),  // below the threshold
        row(1, 1, 1, "36\t0\t10\t10", "-1", "dropped"),
        row(1, 1, 1, "48\t0\t\t10", "90", "dropped"),     // empty width
        row(1, 1, 1, "60\t0\t1.5\t10", "90", "dropped"),  // a fraction is no integer
        row(1, 1, 1, "72\t0\t10\t10", " 90", "dropped"),  // a leading space is no number
        row(1, 1, 1, "84\t0\t10\t10", "90", QString::fromUtf16(u"\u200F \u200F")),
        row(1, 1, 1, "96\t0\t10\t10", "90", "three"),
        row(1, 1, 2, "0\t20\t10\t10", "90", "four"),  // next line number
        row(1, 1, 1, "0\t40\t10\t10", "90", "five"),  // back to the first: a new line
        row(1, 1, 1, "0\t40\t10\t10", "90", QString::fromUtf16(u"\u200Eשלום\u202C")),
    });
    const RecognizedText text = assembleRecognizedText(tsv, 200, 100, QRectF(0, 0, 200, 100));
    EXPECT_EQ(text.string, QString::fromUtf16(u"one two three\nfour\nfive שלום"));
    QStringList words;
    for (const Word& w : text.words) words << w.text;
    EXPECT_EQ(words,
              (QStringList{"one", "two", "three", "four", "five", QString::fromUtf16(u"שלום")}));
    EXPECT_EQ(text.words[2].range, (TextRange{8, 5}));
    EXPECT_EQ(text.words[0].bounds, QRectF(0, 90, 10, 10));
}

// A screen's lines, 20 px high at 26 px apart, words 50 px wide and 10 apart: a line of `words`
// of paragraph `par`, its first word at the left (or, right to left, at the right) edge of a
// 290-px column.
QStringList screenLine(int par, int line, const QStringList& words, bool rightToLeft = false) {
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const int x = rightToLeft ? 240 - 60 * int(i) : 60 * int(i);
        out << row(1, par, line, QStringLiteral("%1\t%2\t50\t20").arg(x).arg(26 * line), "90",
                   words[i]);
    }
    return out;
}

// The recognised lines its layout wrapped run on into one paragraph; a line with room left for
// the next one's first word, a new paragraph, another block or a hyphen keep their breaks.
TEST(TesseractTSV, WrappedLinesOfAParagraphRunOn) {
    const QStringList full = {"aaaa", "bbbb", "cccc", "dddd", "eeee"};
    const QStringList hebrew = {u"אחת"_qs, u"שתיים"_qs, u"שלוש"_qs, u"ארבע"_qs, u"חמש"_qs};
    struct Case {
        const char* name;
        QStringList rows;
        QString text;
    };
    const QList<Case> cases = {
        {"a paragraph of three lines, then another",
         screenLine(1, 1, full) + screenLine(1, 2, full) + screenLine(1, 3, {"end."}) +
             screenLine(2, 4, {"next"}),
         "aaaa bbbb cccc dddd eeee aaaa bbbb cccc dddd eeee end.\nnext"},
        {"a short line in one paragraph breaks",
         screenLine(1, 1, full) + screenLine(1, 2, {"aaaa", "bbbb", "cccc"}) +
             screenLine(1, 3, full),
         "aaaa bbbb cccc dddd eeee aaaa bbbb cccc\naaaa bbbb cccc dddd eeee"},
        {"right to left", screenLine(1, 1, hebrew, true) + screenLine(1, 2, {u"סוף."_qs}, true),
         u"אחת שתיים שלוש ארבע חמש סוף."_qs},
        {"a hyphen at the line's end",
         screenLine(1, 1, {"aaaa", "bbbb", "cccc", "dddd", "hyph-"}) + screenLine(1, 2, {"ated"}),
         "aaaa bbbb cccc dddd hyph-\nated"},
        {"a line far below is another block", screenLine(1, 1, full) + screenLine(1, 3, {"apart"}),
         "aaaa bbbb cccc dddd eeee\napart"},
    };
    for (const Case& c : cases) {
        const RecognizedText text =
            assembleRecognizedText(page(c.rows), 400, 200, QRectF(0, 0, 400, 200));
        EXPECT_EQ(text.string, c.text) << c.name;
        // Each word keeps its place in the text.
        for (const Word& word : text.words)
            EXPECT_EQ(text.string.mid(word.range.location, word.range.length), word.text) << c.name;
    }
}

TEST(TesseractTSV, EdgesOfAssembly) {
    EXPECT_EQ(assembleRecognizedText(page({}), 100, 100, QRectF(0, 0, 100, 100)),
              RecognizedText::empty());
    const QString astral = QString::fromUtf16(u"a\U0001F600");
    const QString tsv = page(
        {row(1, 1, 1, "0\t0\t100\t50", "90", astral), row(1, 1, 1, "0\t25\t50\t25", "90", "q")});
    const RecognizedText noSize = assembleRecognizedText(tsv, 0, 50, QRectF(10, 10, 100, 50));
    EXPECT_EQ(noSize.string, astral + QStringLiteral(" q"));
    EXPECT_EQ(noSize.words[0].range.length, 3);  // UTF-16 units
    EXPECT_FALSE(noSize.words[0].hasBox());
    const RecognizedText sized = assembleRecognizedText(tsv, 100, 50, QRectF(10, 10, 100, 50));
    EXPECT_EQ(sized.words[0].bounds, QRectF(10, 10, 100, 50));  // fills the capture
    EXPECT_EQ(sized.words[1].bounds, QRectF(10, 10, 50, 25));   // bottom-left quarter
}

TEST(TesseractTSV, MedianGlyphHeightOfConfidentWords) {
    const auto heights = [](QList<int> hs) {
        QStringList rows;
        for (int h : hs) rows << row(1, 1, 1, QStringLiteral("0\t0\t10\t%1").arg(h), "90", "w");
        rows << row(1, 1, 1, "0\t0\t10\t99", "10", "unsure");
        return medianConfidentGlyphHeight(page(rows));
    };
    EXPECT_EQ(heights({10, 30, 20}), 20.0);
    EXPECT_EQ(heights({10, 20, 30, 40}), 30.0);
    EXPECT_EQ(heights({}), std::nullopt);
}

TEST(TesseractTSV, StripMergeKeepsOneHeaderAndNumbersBlocksPerStrip) {
    const QString a = kHeader + QStringLiteral("\n") + row(1, 1, 1, "10\t20\t50\t18", "95", "a");
    const QString b =
        kHeader + QStringLiteral("\nshort\trow\n") + row(1, 1, 1, "12\t20\t40\t18", "91", "b");
    const QStringList merged =
        mergeStripTSV({{a, 0}, {QString(), 200}, {b, 400}}).split(QLatin1Char('\n'));
    EXPECT_EQ(merged, (QStringList{kHeader, row(1, 1, 1, "10\t20\t50\t18", "95", "a"),
                                   QStringLiteral("short\trow"),
                                   row(20001, 1, 1, "12\t420\t40\t18", "91", "b")}));
    EXPECT_EQ(mergeStripTSV({}), QString());
    // Pieces that start at a column also move their left edges.
    EXPECT_EQ(mergePieceTSV({{row(1, 1, 1, "12\t20\t40\t18", "91", "c"), 5, 300}}),
              row(1, 1, 1, "312\t25\t40\t18", "91", "c"));
}

// A piece cut from the one above at an ordinary gap between lines: its first paragraph's lines
// go on as lines of the paragraph above, so a wrapped paragraph cut in two still runs on; its
// other paragraphs, and a piece that does not go on, stay apart.
TEST(TesseractTSV, APieceThatGoesOnContinuesTheParagraphAbove) {
    const QString above = page({row(1, 1, 1, "0\t0\t390\t18", "95", "aaaa bbbb cccc dddd"),
                                row(2, 1, 1, "0\t40\t390\t18", "95", "first"),
                                row(2, 1, 2, "0\t64\t390\t18", "95", "second")});
    const QString below = page({row(1, 1, 1, "0\t0\t120\t18", "95", "third"),
                                row(1, 2, 1, "0\t60\t120\t18", "95", "other")});
    const QStringList merged = mergePieceTSV({{above, 0, 0}, {below, 88, 0, true}})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(merged,
              (QStringList{kHeader, row(1, 1, 1, "0\t0\t390\t18", "95", "aaaa bbbb cccc dddd"),
                           row(2, 1, 1, "0\t40\t390\t18", "95", "first"),
                           row(2, 1, 2, "0\t64\t390\t18", "95", "second"),
                           row(2, 1, 3, "0\t88\t120\t18", "95", "third"),
                           row(10001, 2, 1, "0\t148\t120\t18", "95", "other")}));
    const QStringList apart =
        mergePieceTSV({{above, 0, 0}, {below, 88, 0}}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(apart[4], row(10001, 1, 1, "0\t88\t120\t18", "95", "third"));
    EXPECT_EQ(mergePieceTSV({{below, 0, 0, true}}), mergePieceTSV({{below, 0, 0}}));
}

// A line cut at a gap between its words: the later pieces' words are that line's next words,
// numbered on, their own block, paragraph and line rows left out, so the line is one line.
TEST(TesseractTSV, APieceOnThePreviousLineAddsItsWordsToThatLine) {
    const QString above = page({row(1, 1, 1, "0\t0\t600\t18", "95", "first")});
    const QString left = page(
        {row(1, 1, 1, "0\t0\t60\t18", "95", "one"), row(1, 1, 1, "70\t0\t60\t18", "95", "two")});
    const QString right = page({QStringLiteral("4\t1\t1\t1\t1\t0\t8\t2\t100\t18\t-1\t"),
                                row(1, 1, 1, "8\t2\t50\t16", "95", "three"),
                                row(1, 1, 1, "62\t2\t40\t16", "95", "four")});
    const QString merged =
        mergePieceTSV({{above, 0, 0}, {left, 40, 0, true}, {right, 38, 500, false, true}});
    const auto word = [](int number, const char* box, const char* text) {
        return QStringLiteral("5\t1\t1\t1\t2\t%1\t").arg(number) + QLatin1String(box) +
               QStringLiteral("\t95\t") + QLatin1String(text);
    };
    EXPECT_EQ(
        merged.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList{kHeader, row(1, 1, 1, "0\t0\t600\t18", "95", "first"),
                     row(1, 1, 2, "0\t40\t60\t18", "95", "one"),
                     row(1, 1, 2, "70\t40\t60\t18", "95", "two"),
                     word(2, "508\t40\t50\t16", "three"), word(2, "562\t40\t40\t16", "four")}));
    const RecognizedText text = assembleRecognizedText(merged, 700, 60, QRectF(0, 0, 700, 60));
    EXPECT_EQ(text.string, QStringLiteral("first\none two three four"));
    // Nothing before it to go on: it stands as it was read.
    EXPECT_EQ(mergePieceTSV({{right, 0, 0, false, true}}), mergePieceTSV({{right, 0, 0}}));
}

TEST(TesseractTSV, BidiControlsAreStripped) {
    EXPECT_EQ(
        stripBidiControls(QString::fromUtf16(u"\u200Ea\u200Fb\u202Ac\u202Ed\u2066e\u2069f\u2067")),
        QStringLiteral("abcdef"));
    EXPECT_EQ(stripBidiControls(QString()), QString());
}

}  // namespace
