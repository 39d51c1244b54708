// A PDF line as its glyphs stand on the page, left to right, put in reading order; line-end
// hyphens dropped only inside a word.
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

TEST(PdfLineOrder, EachLineTakesTheDirectionOfMostOfItsLetters) {
    const QStringList page{onThePage(QStringLiteral(u"שלום עולם")),
                           QStringLiteral(u"the word םולש in the middle"),
                           QStringLiteral(u"םלוע ab םולש")};
    EXPECT_EQ(
        pdfline::logicalLines(page),
        (QStringList{QStringLiteral(u"שלום עולם"), QStringLiteral(u"the word שלום in the middle"),
                     QStringLiteral(u"שלום ab עולם")}));
}

TEST(PdfLineOrder, OnlyAHyphenBetweenTwoLowerCaseLettersJoinsItsLines) {
    const struct {
        QStringList lines;
        QString joined;
    } cases[] = {
        {{QStringLiteral("a word hyphen-"), QStringLiteral("ated across lines")},
         QStringLiteral("a word hyphenated across lines")},
        {{QStringLiteral("The years 1990-"), QStringLiteral("2000 were busy")},
         QStringLiteral("The years 1990-\n2000 were busy")},
        {{QStringLiteral("from Hebrew-"), QStringLiteral("English texts")},
         QStringLiteral("from Hebrew-\nEnglish texts")},
        {{QStringLiteral("the lower-"), QStringLiteral("Case word")},
         QStringLiteral("the lower-\nCase word")},
        {{QStringLiteral(u"מילה-"), QStringLiteral(u"מחוברת")}, QStringLiteral(u"מילה-\nמחוברת")},
        {{QStringLiteral("a page that ends-")}, QStringLiteral("a page that ends-")},
        {{QStringLiteral("-"), QStringLiteral("next")}, QStringLiteral("-\nnext")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(pdfline::joinLines(c.lines), c.joined);
    }
}

}  // namespace
}  // namespace zeto
