#pragma once
#include <QList>

#include "speech/TextRange.h"

namespace zeto {

// When a word of a cloud piece begins, in seconds from the start of the piece's audio.
struct WordTiming {
    TextRange range;
    double audioTime = 0;
    bool operator==(const WordTiming&) const = default;
};

// Spreads `duration` over the words in proportion to their lengths; the first starts at 0.
QList<WordTiming> proportionalTimings(const QList<TextRange>& words, double duration);

}  // namespace zeto
