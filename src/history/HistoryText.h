#pragma once
#include <QString>
#include <QStringList>

// The text functions that turn a read's text into what the history keeps. Lengths are in
// user-perceived characters (grapheme clusters); white space is the Unicode White_Space set.
namespace zeto {

// Runs of letters, marks and numbers: a vocalised Hebrew word is one word, "a-b" two.
qint64 countWords(const QString& text);
// The first `maxLength` characters, backed up to the last white space when the cut falls inside
// a word, with separators trimmed from both ends; one long word is cut hard.
QString truncateAtWord(const QString& text, qsizetype maxLength);
// The text as one line (white space runs become one space), cut at a word and ended with "…"
// when longer than `limit`.
QString historySnippet(const QString& text, qsizetype limit);
// What a history row previews: the paragraphs of the text that was read (`whole`, line breaks
// kept), each as one line, together at most `limit` characters; the one-line `snippet` when
// `whole` is empty or has a single paragraph. A Hebrew paragraph and an English one then keep
// their own directions.
QStringList historyPreviewParagraphs(const QString& snippet, const QString& whole, qsizetype limit);
// The text trimmed at both ends, cut at a word when longer than `limit` (no ellipsis).
QString rereadableText(const QString& text, qsizetype limit);
// The number of grapheme clusters.
qsizetype characterCount(const QString& text);

}  // namespace zeto
