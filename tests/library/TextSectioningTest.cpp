#include <gtest/gtest.h>

#include "library/import/TextSectioning.h"

namespace zeto {
namespace {

struct NormalizeCase {
    const char16_t* input;
    const char16_t* expected;
};

TEST(NormalizeExtractedText, CleansBreaksSpacesAndBlankLines) {
    const NormalizeCase cases[] = {
        {u"  A\t\tB  \r\n\r\n\r\nC\u00A0D\u0000 ", u"A B\n\nC D"},
        {u"\n\n  \nx\n\n\n\ny\n\n", u"x\n\ny"},
        {u"x\ny", u"x\ny"},
        {u" \t\n \r\n\t", u""},
        // Only U+0020 collapses: an em space keeps its line.
        {u"a\n\u2003\nb", u"a\n\u2003\nb"},
        {u"a\rb", u"a\nb"},
    };
    for (const NormalizeCase& c : cases)
        EXPECT_EQ(normalizeExtractedText(QString::fromUtf16(c.input)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
}

TEST(SplitIntoSections, KeepsShortTextWholeAndDropsBlank) {
    EXPECT_TRUE(splitIntoSections(QStringLiteral("   "), 10).isEmpty());
    EXPECT_EQ(splitIntoSections(QStringLiteral("one\n\ntwo\n\nthree"), 100),
              QStringList{QStringLiteral("one\n\ntwo\n\nthree")});
}

TEST(SplitIntoSections, PacksWholeParagraphsUnderTheLimit) {
    QStringList paragraphs;
    for (int n = 1; n <= 20; ++n)
        paragraphs
            << QStringLiteral("Paragraph number %1 with a little bit of text to read.").arg(n);
    const QStringList sections = splitIntoSections(paragraphs.join(QStringLiteral("\n\n")), 120);
    ASSERT_GE(sections.size(), 2);
    QStringList rejoined;
    for (const QString& section : sections) {
        EXPECT_LE(graphemeCount(section), 120);
        rejoined += section.split(QStringLiteral("\n\n"));
    }
    EXPECT_EQ(rejoined, paragraphs);  // whole paragraphs, in order, none lost
}

TEST(SplitIntoSections, HardCapsTextWithoutBreaks) {
    const QStringList words = splitIntoSections(QStringLiteral("shalom ").repeated(400), 200);
    ASSERT_FALSE(words.isEmpty());
    for (const QString& section : words) {
        EXPECT_LE(graphemeCount(section), 400);
        EXPECT_FALSE(section.contains(QLatin1String("  ")));
        for (const QString& word : section.split(QLatin1Char(' ')))
            EXPECT_EQ(word, QLatin1String("shalom"));
    }
    QStringList pieces = splitIntoSections(QString(1000, QLatin1Char('x')), 200);
    QList<int> lengths;
    for (const QString& p : pieces) lengths << graphemeCount(p);
    EXPECT_EQ(lengths, (QList<int>{400, 400, 200}));
}

TEST(SplitIntoSections, ANeverSplitParagraphUpToTwiceTheLimit) {
    const QString paragraph = QStringLiteral("word ").repeated(60).trimmed();  // 299 characters
    const QString text = QStringLiteral("intro\n\n") + paragraph;
    const QStringList sections = splitIntoSections(text, 200);
    EXPECT_EQ(sections, (QStringList{QStringLiteral("intro"), paragraph}));
}

TEST(SplitIntoSections, LongParagraphsBreakAtSentences) {
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("Sentence number %1 ends here. ").arg(i);
    const QStringList sections = splitIntoSections(paragraph.trimmed(), 100);
    ASSERT_GT(sections.size(), 1);
    for (const QString& s : sections) {
        EXPECT_LE(graphemeCount(s), 100);
        EXPECT_TRUE(s.endsWith(QLatin1String("here."))) << s.toStdString();
    }
}

TEST(SplitIntoSections, CountsGraphemesNotCodeUnits) {
    // Each pointed Hebrew letter is one character of three UTF-16 units.
    const QString pointed = QString::fromUtf16(u"\u05E9\u05B8\u05C1").repeated(150);
    EXPECT_EQ(graphemeCount(pointed), 150);
    EXPECT_EQ(splitIntoSections(pointed, 200).size(), 1);
}

}  // namespace
}  // namespace zeto
