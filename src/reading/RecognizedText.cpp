/*
 * Picks one word for a text range in two passes: overlap decides first, and the distance between
 * starts counts only when no word shares a character with the range.
 */
#include "reading/RecognizedText.h"

#include <algorithm>
#include <cstdlib>

namespace zeto {

std::optional<Word> bestWord(const TextRange& range, const QList<Word>& words) {
    if (words.isEmpty())
        return std::nullopt;
    int best = -1, bestOverlap = 0;
    for (int i = 0; i < words.size(); ++i) {
        const TextRange& w = words[i].range;
        // Zero or less when the two only touch or lie apart. A range from 4 to 10 and a word from
        // 0 to 5 give 5 - 4 = 1.
        const int overlap = std::min(w.end(), range.end()) - std::max(w.location, range.location);
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (best >= 0)
        return words[best];
    int nearest = 0;
    for (int i = 1; i < words.size(); ++i)
        if (std::abs(words[i].range.location - range.location) <
            std::abs(words[nearest].range.location - range.location))
            nearest = i;
    return words[nearest];
}

}  // namespace zeto
