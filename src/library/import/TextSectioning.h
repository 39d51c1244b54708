#pragma once
#include <QString>
#include <QStringList>

// The text cleaner and the sectioner every document reader shares. Lengths are user-perceived
// characters (grapheme clusters).
namespace zeto {

inline constexpr int documentSectionLimit = 2200;
inline constexpr int audiobookChapterSectionLimit = 1200;

// One kind of line break, single spaces, paragraphs separated by exactly one blank line.
QString normalizeExtractedText(const QString& text);

// Sections of at most `limit` characters where the text allows, never more than twice that;
// paragraph boundaries first, then sentences, then spaces, then inside a word.
QStringList splitIntoSections(const QString& text, int limit);
QStringList packSentences(const QString& paragraph, int limit);
QStringList packWords(const QString& text, int cap);

int graphemeCount(const QString& text);
// The first `count` characters of the text.
QString leadingCharacters(const QString& text, int count);

}  // namespace zeto
