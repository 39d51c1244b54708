// A PDF line as its glyphs stand on the page, left to right, put in reading order; a line-end
// hyphen dropped only where it broke a word; wrapped lines run on into their paragraph.
#include <gtest/gtest.h>

#include "platform/pdf/PdfLineOrder.h"

namespace zeto {
namespace {

// The page order of a line of the paragraph direction given: what a PDF's text layer holds.
QString onThePage(const QString& logical) {
    // Our own reordering is its own inverse on these lines, which the table below checks by
    // naming both forms; this helper only turns round plain Hebrew.
    QString out;
    for (qsizetype i = logical.size() - 1; i >= 0; --i) out += logical[i];
    return out;
}

struct LineCase {
    const char* name;
    QString visual;
    bool rightToLeft;
    QString logical;
};

TEST(PdfLineOrder, LinesComeOutInReadingOrder) {
    const LineCase cases[] = {
        {"HebrewWordsAndLetters", onThePage(QStringLiteral(u"מדריך קצר לקריאה בקול")), true,
         QStringLiteral(u"מדריך קצר לקריאה בקול")},
        {"HebrewSentenceEndsWithItsFullStop", QStringLiteral(u".ךסמה לע"), true,
         QStringLiteral(u"על המסך.")},
        {"AnEnglishNameInAHebrewLine", QStringLiteral(u".לוקב תארוק ZetoReader הנכותה"), true,
         QStringLiteral(u"התוכנה ZetoReader קוראת בקול.")},
        {"NumbersReadLeftToRight", QStringLiteral(u"התייה 1990 תנש"), true,
         QStringLiteral(u"שנת 1990 הייתה")},
        {"APunctuatedEnglishRunInAHebrewLine", QStringLiteral(u"םלוע ,hello םולש"), true,
         QStringLiteral(u"שלום hello, עולם")},
        {"AHebrewWordInAnEnglishLine", QStringLiteral(u"the word םולש in the middle"), false,
         QStringLiteral(u"the word שלום in the middle")},
        {"AHebrewWordBeforeACommaInAnEnglishLine", QStringLiteral(u"םולש, world"), false,
         QStringLiteral(u"שלום, world")},
        {"EnglishStaysAsItIs", QStringLiteral("Read it aloud, one word at a time."), false,
         QStringLiteral("Read it aloud, one word at a time.")},
        {"EnglishWordsInARightToLeftParagraphToo", QStringLiteral("Read it aloud"), true,
         QStringLiteral("Read it aloud")},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfline::logicalLine(c.visual, c.rightToLeft), c.logical);
    }
}

TEST(PdfLineOrder, ANumberKeepsItsSignsAndSeparatorsInARightToLeftLine) {
    // Each line as a bidi layout draws it in a right-to-left paragraph, left to right: the number
    // and the signs touching it stand in their own order.
    const LineCase cases[] = {
        {"APercentAfterItsNumber", QStringLiteral(u"!םירצומה לכ לע 20% לש החנה"), true,
         QStringLiteral(u"הנחה של 20% על כל המוצרים!")},
        {"ShekelAndDollarBeforeTheirNumbers", QStringLiteral(u".דבלב $50 וא ₪100 אוה ריחמה"), true,
         QStringLiteral(u"המחיר הוא ₪100 או $50 בלבד.")},
        {"ADecimalPercentAfterAPrefixAndHyphen", QStringLiteral(u"2023 תנשב 3.5%-ב הלע ריחמה"),
         true, QStringLiteral(u"המחיר עלה ב-3.5% בשנת 2023")},
        {"DateTimeDegreesAndThousands",
         QStringLiteral(u".םיסיטרכ 1,000 ורכמנו 37° ויה 14:30 העשב 28.12.2026-ב"), true,
         QStringLiteral(u"ב-28.12.2026 בשעה 14:30 היו 37° ונמכרו 1,000 כרטיסים.")},
        {"AYearRange", QStringLiteral(u"1990-2000 םינשב"), true,
         QStringLiteral(u"בשנים 1990-2000")},
        {"ACommaAfterANumberIsTheSentences", QStringLiteral(u"דוע ,20 םהו"), true,
         QStringLiteral(u"והם 20, עוד")},
        {"APercentInAnEnglishLine", QStringLiteral(u"a םולש of 20% off"), false,
         QStringLiteral(u"a שלום of 20% off")},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfline::logicalLine(c.visual, c.rightToLeft), c.logical);
    }
}

TEST(PdfLineOrder, AMixedLineTakesItsBlocksDirectionNotItsOwnLetterCount) {
    // A Hebrew heading that names an English product holds more Latin letters than Hebrew.
    const QStringList hebrewPage{QStringLiteral(u"Microsoft Word-ל ךירדמ"),
                                 onThePage(QStringLiteral(u"שלום עולם")),
                                 QStringLiteral(u".וישכע Adobe Acrobat Reader DC תא וחתפ")};
    EXPECT_EQ(pdfline::logicalLines(hebrewPage),
              (QStringList{QStringLiteral(u"מדריך ל-Microsoft Word"), QStringLiteral(u"שלום עולם"),
                           QStringLiteral(u"פתחו את Adobe Acrobat Reader DC עכשיו.")}));
    // An English page with a Hebrew word, and a page with nothing but mixed lines, where each
    // line's own letters are all there is to go by.
    EXPECT_EQ(pdfline::logicalLines({QStringLiteral("Read it aloud"),
                                     QStringLiteral(u"the word םולש in the middle")}),
              (QStringList{QStringLiteral("Read it aloud"),
                           QStringLiteral(u"the word שלום in the middle")}));
    EXPECT_EQ(pdfline::logicalLines({QStringLiteral(u"the word םולש in the middle"),
                                     QStringLiteral(u"םלוע ab םולש")}),
              (QStringList{QStringLiteral(u"the word שלום in the middle"),
                           QStringLiteral(u"שלום ab עולם")}));
}

TEST(PdfLineOrder, ALineEndHyphenJoinsWhatItBroke) {
    const struct {
        QStringList lines;
        QString joined;
    } cases[] = {
        {{QStringLiteral("a word hyphen-"), QStringLiteral("ated across lines")},
         QStringLiteral("a word hyphenated across lines")},
        {{QStringLiteral("every setting is OP-"), QStringLiteral("TIONAL here")},
         QStringLiteral("every setting is OPTIONAL here")},
        // The page writes the word with its hyphen elsewhere: the hyphen is the word's own.
        {{QStringLiteral("a well-known rule, and the well-"), QStringLiteral("known sentence")},
         QStringLiteral("a well-known rule, and the well-known sentence")},
        {{QStringLiteral("a state-of-the-"), QStringLiteral("art tool, state-of-the-art")},
         QStringLiteral("a state-of-the-art tool, state-of-the-art")},
        {{QStringLiteral(u"a soft hy\u00AD"), QStringLiteral("phen")},
         QStringLiteral("a soft hyphen")},
        // A maqaf, or a hyphen after a Hebrew letter, binds two words and stays.
        {{QStringLiteral(u"בית־"), QStringLiteral(u"הספר")}, QStringLiteral(u"בית־הספר")},
        {{QStringLiteral(u"מילה-"), QStringLiteral(u"מחוברת")}, QStringLiteral(u"מילה-מחוברת")},
        {{QStringLiteral(u"השתמשו ב-"), QStringLiteral(u"Google Translate")},
         QStringLiteral(u"השתמשו ב-Google Translate")},
        {{QStringLiteral("The years 1990-"), QStringLiteral("2000 were busy")},
         QStringLiteral("The years 1990-\n2000 were busy")},
        {{QStringLiteral("from Hebrew-"), QStringLiteral("English texts")},
         QStringLiteral("from Hebrew-\nEnglish texts")},
        {{QStringLiteral("the lower-"), QStringLiteral("Case word")},
         QStringLiteral("the lower-\nCase word")},
        {{QStringLiteral("a dash -"), QStringLiteral("then more")},
         QStringLiteral("a dash -\nthen more")},
        {{QStringLiteral("a page that ends-")}, QStringLiteral("a page that ends-")},
        {{QStringLiteral("-"), QStringLiteral("next")}, QStringLiteral("-\nnext")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(pdfline::joinLines(c.lines), c.joined);
    }
}

// A line of words set from the given left edge, each word as wide as 6 pt a letter, 14 pt high.
pdfline::PageLine setLine(const QString& text, qreal left, qreal top) {
    pdfline::PageLine line{text, {}};
    qreal x = left;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        line.words << QRectF(x, top, 6.0 * word.size(), 14);
        x += 6.0 * word.size() + 3;
    }
    return line;
}

// The same line set against the right margin (at 290 pt).
pdfline::PageLine setRight(const QString& text, qreal top) {
    qreal width = -3;
    for (const QString& word : text.split(QLatin1Char(' '))) width += 6.0 * word.size() + 3;
    return setLine(text, 290 - width, top);
}

TEST(PdfLineOrder, WrappedLinesRunOnIntoOneParagraph) {
    // A 240-pt column on a 340-pt page with 50-pt margins.
    const QList<pdfline::PageLine> english{
        setLine(QStringLiteral("A sentence that the page broke at the end of"), 50, 100),
        setLine(QStringLiteral("its line is one sentence."), 50, 114),
        setLine(QStringLiteral("Short line."), 50, 128),
        setLine(QStringLiteral("Next paragraph."), 50, 142),
        setLine(QStringLiteral("After a gap."), 50, 180),
    };
    EXPECT_EQ(pdfline::pageText(english, 340),
              QStringLiteral("A sentence that the page broke at the end of its line is one "
                             "sentence.\nShort line.\nNext paragraph.\nAfter a gap."));
    const QList<pdfline::PageLine> hebrew{
        setRight(onThePage(QStringLiteral(u"משפט שהעמוד שבר בסוף השורה שלו והוא ארוך כאן")), 100),
        setRight(onThePage(QStringLiteral(u"נשאר משפט אחד.")), 114),
        setRight(onThePage(QStringLiteral(u"פסקה שנייה.")), 128),
    };
    EXPECT_EQ(pdfline::pageText(hebrew, 340),
              QStringLiteral(u"משפט שהעמוד שבר בסוף השורה שלו והוא ארוך כאן נשאר משפט אחד.\n"
                             u"פסקה שנייה."));
    // A heading in a larger size is a block of its own, even when it fills the column.
    QList<pdfline::PageLine> heading{
        setLine(QStringLiteral("A heading as wide as the column is"), 50, 60),
        setLine(QStringLiteral("body"), 50, 100)};
    for (QRectF& word : heading[0].words) word.setHeight(24);
    EXPECT_EQ(pdfline::pageText(heading, 340),
              QStringLiteral("A heading as wide as the column is\nbody"));
}

}  // namespace
}  // namespace zeto
