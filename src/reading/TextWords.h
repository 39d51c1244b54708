#pragma once
#include <QList>
#include <QString>

#include "reading/Word.h"

namespace zeto::textwords {

// The words of a text as the word enumeration yields them (runs that hold a letter or digit;
// "It's", "3.5" and "o'clock" stay whole). Stops after `cap` words when cap > 0.
QList<TextRange> wordRanges(const QString& text, qsizetype cap = 0);

// Sentence starts: ascending UTF-16 offsets, 0 first; none for an empty text.
QList<qsizetype> sentenceStarts(const QString& text);

// Any scalar in U+0590-U+05FF or U+FB1D-U+FB4F.
bool containsHebrew(const QString& text);

// User-perceived characters (grapheme clusters): a letter with its vowel points is one.
int characterCount(const QString& text);

}  // namespace zeto::textwords
