/*
 * Checks the text cleaner, the section splitter and the character counter that imported text goes
 * through. The cleaner and the counter each meet fixed inputs and then seeded random strings,
 * where a plain, slower helper in the test supplies the expected answer. The splitter gets texts
 * whose lengths are chosen around the limit and twice the limit. Section sizes are measured with
 * graphemeCount, so the splitter tests rest on the counter being right.
 */
#include <gtest/gtest.h>

#include <QTextBoundaryFinder>

#include <iterator>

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

// The cleaner step by step, as it was first written: what the one-pass cleaner must match.
QString normalizedStepByStep(const QString& text) {
    QString s = text;
    // The pair must go before the lone CR: the other way round, "a\r\nb" would become "a\n\nb" and
    // gain a blank line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Made a plain space before the loop, so that it collapses together with the tabs and spaces
    // next to it.
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    // Removed, not turned into a space, so the characters around it join up. As this comes after
    // the break rules, CR, NUL, LF counts as two breaks.
    s.remove(QChar(0x0000));
    QStringList lines;
    bool pendingBlank = false;
    for (QStringView line : QStringView(s).split(QLatin1Char('\n'))) {
        QString cleaned;
        bool inSpace = false;
        for (QChar c : line) {
            if (c == QLatin1Char('\t') || c == QLatin1Char(' ')) {
                // A gap is only noted here and written when another character follows. Leading
                // spaces are dropped because cleaned is still empty, and trailing ones because
                // nothing follows: " A\t\tB  " gives "A B".
                inSpace = !cleaned.isEmpty();
                continue;
            }
            if (inSpace)
                cleaned += QLatin1Char(' ');
            inSpace = false;
            cleaned += c;
        }
        if (cleaned.isEmpty()) {
            // Blank lines before the first kept line leave no trace, and a run of them sets the
            // flag just once: "\nx\n\n\n\ny" gives the lines x, empty, y.
            pendingBlank = !lines.isEmpty();
            continue;
        }
        if (pendingBlank)
            lines.append(QString());
        pendingBlank = false;
        lines.append(cleaned);
    }
    // Trims what the loop keeps, such as an em space or a vertical tab, but only at the two ends
    // of the whole text.
    return lines.join(QLatin1Char('\n')).trimmed();
}

TEST(NormalizeExtractedText, AgreesWithTheStepByStepCleanerOnMixedBreaksAndSpaces) {
    const char16_t alphabet[] = u"ab \t\n\r\u00A0\u2003\u000B";
    // A fixed seed gives the same 2000 strings on each run, so a failure can be repeated.
    quint32 seed = 11;
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper half of the seed is used because the low bits of such a generator repeat
            // after few steps. The size counts the literal's terminator, so picks run from 0 to 9
            // for nine characters.
            const qsizetype pick = (seed >> 16) % std::size(alphabet);
            // The last pick is the NUL, which the literal cannot hold in the middle.
            text += pick + 1 == qsizetype(std::size(alphabet)) ? QChar(0) : QChar(alphabet[pick]);
        }
        // Percent-encoded in the message so that breaks, tabs and NULs can be told apart.
        EXPECT_EQ(normalizeExtractedText(text), normalizedStepByStep(text))
            << QString::fromLatin1(text.toUtf8().toPercentEncoding()).toStdString();
    }
}

TEST(SplitIntoSections, KeepsShortTextWholeAndDropsBlank) {
    EXPECT_TRUE(splitIntoSections(QStringLiteral("   "), 10).isEmpty());
    EXPECT_EQ(splitIntoSections(QStringLiteral("one\n\ntwo\n\nthree"), 100),
              QStringList{QStringLiteral("one\n\ntwo\n\nthree")});
}

TEST(SplitIntoSections, PacksWholeParagraphsUnderTheLimit) {
    QStringList paragraphs;
    // Each paragraph has 53 or 54 characters, so two and their break fit in 120 (54 + 2 + 54 =
    // 110) and three do not.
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
    // With spaces but no sentence or paragraph ends, a section may reach twice the limit, here
    // 400.
    const QStringList words = splitIntoSections(QStringLiteral("shalom ").repeated(400), 200);
    ASSERT_FALSE(words.isEmpty());
    for (const QString& section : words) {
        EXPECT_LE(graphemeCount(section), 400);
        EXPECT_FALSE(section.contains(QLatin1String("  ")));
        // A cut inside a word, or a space left at either end of a section, would show up here as a
        // word other than "shalom".
        for (const QString& word : section.split(QLatin1Char(' ')))
            EXPECT_EQ(word, QLatin1String("shalom"));
    }
    QStringList pieces = splitIntoSections(QString(1000, QLatin1Char('x')), 200);
    QList<int> lengths;
    for (const QString& p : pieces) lengths << graphemeCount(p);
    // Without even a space to cut at, pieces are filled to exactly twice the limit and the rest
    // comes last.
    EXPECT_EQ(lengths, (QList<int>{400, 400, 200}));
}

TEST(SplitIntoSections, ANeverSplitParagraphUpToTwiceTheLimit) {
    const QString paragraph = QStringLiteral("word ").repeated(60).trimmed();  // 299 characters
    const QString text = QStringLiteral("intro\n\n") + paragraph;
    const QStringList sections = splitIntoSections(text, 200);
    // The intro stays alone because 5 + 2 + 299 passes 200, while the paragraph, over the limit
    // but under 400, stays whole.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("intro"), paragraph}));
}

TEST(SplitIntoSections, LongParagraphsBreakAtSentences) {
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("Sentence number %1 ends here. ").arg(i);
    const QStringList sections = splitIntoSections(paragraph.trimmed(), 100);
    ASSERT_GT(sections.size(), 1);
    for (const QString& s : sections) {
        // Where sentence ends exist the limit itself holds, not its double: a sentence has 28 or
        // 29 characters, so up to three fit in 100.
        EXPECT_LE(graphemeCount(s), 100);
        EXPECT_TRUE(s.endsWith(QLatin1String("here."))) << s.toStdString();
    }
}

TEST(SplitIntoSections, CountsGraphemesNotCodeUnits) {
    // Each pointed Hebrew letter is one character of three UTF-16 units.
    const QString pointed = QString::fromUtf16(u"\u05E9\u05B8\u05C1").repeated(150);
    // The text has 450 code units. Counted that way it would pass even twice the limit of 200 and
    // could not stay one section.
    EXPECT_EQ(graphemeCount(pointed), 150);
    EXPECT_EQ(splitIntoSections(pointed, 200).size(), 1);
}

// The finder starts at 0, and each step lands on the end of one grapheme until it returns -1, so
// the steps are the count. An empty text gives 0.
int boundaryFinderCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

TEST(GraphemeCount, AgreesWithTheBoundaryFinder) {
    const char16_t* cases[] = {
        u"",
        u"plain words, 1,000 of them.\n\nTwo\tparagraphs",
        u"\r\n",
        u"a\r\nb\rc\n\rd",
        u"caf\u00E9 cafe\u0301",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
        u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD",
        u"\u05DE\u05BE\u05D0 \u201C\u05D0\u201D \u2014 \u2026",
        u"soft\u00ADhyphen \u00A0\u00AD\u0301",
        u"\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EE\U0001F1F1",
        u"\u200E\u200F\u200C\u200Da\u200Db",
        u"\uAC01\u1100\u1161\u11A8",
        u"\u0915\u094D\u0937",
    };
    // Comparing with Qt's own count, not with written numbers, keeps the test valid when Qt's
    // Unicode rules for joined characters change.
    for (const char16_t* c : cases) {
        const QString text = QString::fromUtf16(c);
        EXPECT_EQ(graphemeCount(text), boundaryFinderCount(text)) << text.toStdString();
    }
    // Mixtures of characters that stand alone and characters that join their neighbours.
    const char16_t alphabet[] =
        u"aZ \n\r\u00AD\u05D0\u05BE\u05F3\u2014\u2026\u0301\u05B8\u200D\u200C";
    quint32 seed = 7;
    for (int round = 0; round < 400; ++round) {
        QString text;
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // One less than the size leaves out the literal's terminator, so no NUL is mixed in
            // here.
            text += QChar(alphabet[(seed >> 16) % (std::size(alphabet) - 1)]);
        }
        EXPECT_EQ(graphemeCount(text), boundaryFinderCount(text)) << text.toStdString();
    }
}

}  // namespace
}  // namespace zeto
