/*
 * Answers geometry questions over a fixed word list: a spoken range maps to a word's index, the
 * index to its box, and a sentence to one rectangle per line. Words without a box can still be
 * matched by index but give no rectangle.
 */
#include "reading/SessionHighlightLayout.h"

#include <algorithm>

namespace zeto {

SessionHighlightLayout::SessionHighlightLayout(QList<Word> words) : words_(std::move(words)) {}

std::optional<int> SessionHighlightLayout::wordIndex(const TextRange& r) const {
    // The word with the largest overlap; the earlier one on a tie.
    std::optional<int> best;
    int bestOverlap = 0;
    for (int i = 0; i < words_.size(); ++i) {
        const TextRange& w = words_[i].range;
        const int overlap = std::min(w.end(), r.end()) - std::max(w.location, r.location);
        // An empty range overlaps nothing, so it matches only a word that starts exactly there:
        // position 6 with length 0 finds a word at 6, not one from 4 to 9.
        if (overlap > bestOverlap || (r.length == 0 && w.location == r.location && !best)) {
            best = i;
            bestOverlap = std::max(overlap, 0);
        }
    }
    return best;
}

std::optional<QRectF> SessionHighlightLayout::wordRect(int index) const {
    if (index < 0 || index >= words_.size() || !words_[index].hasBox())
        return std::nullopt;
    return words_[index].bounds;
}

QList<QRectF> SessionHighlightLayout::sentenceRects(const TextRange& s) const {
    QList<QRectF> lines;
    for (const Word& w : words_) {
        if (!w.hasBox() || w.range.location < s.location || w.range.end() > s.end())
            continue;
        bool joined = false;
        for (QRectF& line : lines) {
            // The comparisons are strict: boxes from 10 to 20 and 18 to 30 share a line, 10 to 20
            // and 20 to 30 do not.
            const bool sameLine = w.bounds.top() < line.bottom() && line.top() < w.bounds.bottom();
            if (sameLine) {
                line = line.united(w.bounds);
                joined = true;
                break;
            }
        }
        if (!joined)
            lines.append(w.bounds);
    }
    return lines;
}

}  // namespace zeto
