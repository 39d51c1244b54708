// The text functions that decide what a history entry keeps of a read.
#include <gtest/gtest.h>

#include "history/HistoryText.h"
#include "history/ReadingHistoryRecorder.h"

namespace zeto {
namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

struct WordCase {
    const char* text;
    qint64 words;
};

TEST(HistoryText, CountsRunsOfLettersMarksAndNumbers) {
    const WordCase cases[] = {
        {"שָׁלוֹם, world! 42", 3},  // the vowel points stay inside their word
        {"", 0},
        {"—", 0},
        {"a-b c", 3},
        {"don't", 2},
        {"תל־אביב", 2},  // maqaf joins two words
        {"🙂 emoji", 1},
        {"  spaced\n\nout\t", 2},
    };
    for (const WordCase& c : cases) EXPECT_EQ(countWords(u(c.text)), c.words) << c.text;
}

TEST(HistoryText, TruncatesAtAWordBoundary) {
    // The cut falls just before a space: those characters, trimmed.
    EXPECT_EQ(truncateAtWord(u("alpha beta gamma"), 10), u("alpha beta"));
    // The cut falls just after the space behind the comma: back to that space, comma trimmed.
    EXPECT_EQ(truncateAtWord(u("alpha beta, gamma"), 12), u("alpha beta"));
    // Inside a word: back up to the last space of the head.
    EXPECT_EQ(truncateAtWord(u("alpha beta gamma"), 13), u("alpha beta"));
    // One long word is cut hard, untrimmed.
    const QString word = QString(50, QLatin1Char('x'));
    EXPECT_EQ(truncateAtWord(word, 10), QString(10, QLatin1Char('x')));
    EXPECT_EQ(truncateAtWord(u("-x-x-x-x-x-x"), 4), u("-x-x"));
    // Characters are grapheme clusters: a vocalised letter is one character.
    EXPECT_EQ(truncateAtWord(u("שָׁלוֹם עולם"), 5), u("שָׁלוֹם"));
    // Separators at both ends go, the Hebrew maqaf and the en dash among them.
    EXPECT_EQ(truncateAtWord(u("– שלום־ עולם"), 7), u("שלום"));
}

TEST(HistoryText, SnippetIsOneLineCutAtAWord) {
    EXPECT_EQ(historySnippet(u("קצר\n\nמאוד"), 300), u("קצר מאוד"));
    EXPECT_EQ(historySnippet(u(" \n\t "), 300), QString());
    QStringList words(200, QStringLiteral("word"));
    const QString snippet = historySnippet(words.join(QLatin1Char(' ')), 30);
    ASSERT_TRUE(snippet.endsWith(QChar(0x2026)));
    const QString body = snippet.chopped(1);
    EXPECT_LE(body.size(), 30);
    for (const QString& piece : body.split(QLatin1Char(' ')))
        EXPECT_EQ(piece, QStringLiteral("word"));
    const QString mixed = historySnippet(u("one\r\n  two\u2028three\u00a0four"), 300);
    EXPECT_EQ(mixed, u("one two three four"));
    EXPECT_FALSE(mixed.contains(QStringLiteral("  ")));
}

TEST(HistoryText, APreviewKeepsTheParagraphsOfWhatWasRead) {
    const QString snippet = u("שלום לכולם. Hello to all.");
    // Two paragraphs: each its own line, so each can keep its own direction.
    EXPECT_EQ(historyPreviewParagraphs(snippet, u("שלום\n  לכולם.\n\nHello to all.\n"), 300),
              (QStringList{u("שלום"), u("לכולם."), u("Hello to all.")}));
    // One paragraph, or nothing kept to read again (a document): the one-line snippet.
    EXPECT_EQ(historyPreviewParagraphs(snippet, u("שלום לכולם. Hello to all."), 300),
              QStringList{snippet});
    EXPECT_EQ(historyPreviewParagraphs(snippet, QString(), 300), QStringList{snippet});
    // No longer than the snippet: the paragraph that crosses the limit is cut with "…".
    const QStringList cut =
        historyPreviewParagraphs(snippet, u("אחת שתיים\nthree four five six seven\neight"), 15);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], u("אחת שתיים"));
    EXPECT_TRUE(cut[1].endsWith(QChar(0x2026))) << cut[1].toStdString();
}

TEST(HistoryText, RereadTextIsTrimmedAndCutWithoutEllipsis) {
    EXPECT_EQ(rereadableText(u("\n  hello there \t"), 4000), u("hello there"));
    QStringList words(1000, QStringLiteral("abcd"));  // 4999 characters
    const QString cut = rereadableText(words.join(QLatin1Char(' ')), 4000);
    EXPECT_LE(cut.size(), 4000);
    EXPECT_FALSE(cut.endsWith(QChar(0x2026)));
    for (const QString& piece : cut.split(QLatin1Char(' ')))
        EXPECT_EQ(piece, QStringLiteral("abcd"));
}

TEST(HistoryText, WordsHeardCountTheWordSpeechHadReached) {
    EXPECT_EQ(ReadingHistoryRecorder::wordsHeard(u("one two three"), 5), 2);
    EXPECT_EQ(ReadingHistoryRecorder::wordsHeard(u("one two three"), 7), 2);
    EXPECT_EQ(ReadingHistoryRecorder::wordsHeard(u("one two three"), 0), 1);
    EXPECT_EQ(ReadingHistoryRecorder::wordsHeard(u("one two three"), 99), 3);
    EXPECT_EQ(ReadingHistoryRecorder::wordsHeard(u("one two three"), -4), 1);
}

}  // namespace
}  // namespace zeto
