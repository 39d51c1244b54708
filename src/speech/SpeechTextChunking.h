#pragma once
#include <QList>
#include <QString>

#include "speech/TextRange.h"

namespace zeto {

// One chunk of a one-shot request: its words joined by single spaces, and the stretch of the
// chunked text (UTF-16) from its first word's start to its last word's end.
struct ProxyTTSChunk {
    QString text;
    TextRange sourceRange;
    bool operator==(const ProxyTTSChunk&) const = default;
};

struct SeparatedWord {
    QString text;
    TextRange range;
    bool operator==(const SeparatedWord&) const = default;
};

// Words between spaces, line feeds and tabs (whole characters), with their UTF-16 ranges.
QList<SeparatedWord> splitWordsWithRanges(const QString& text);

// Packs the words into chunks of at most `limit` characters (grapheme clusters); a longer word is
// cut into pieces of `limit` characters.
QList<ProxyTTSChunk> makeChunks(const QString& text, int limit);

// The ranges of the words a locale-aware word enumeration finds in `text`, moved by `baseOffset`.
QList<TextRange> wordRanges(const QString& text, int baseOffset = 0);

// The UTF-16 start of every grapheme cluster of `text`, and its end as the last entry.
QList<int> graphemeBoundaries(const QString& text);

}  // namespace zeto
