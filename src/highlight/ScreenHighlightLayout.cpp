/*
 * Groups a read's words into lines when constructed, then answers each highlight request from that
 * fixed grouping. A spoken range is first matched to a word index, and the index then gives a
 * rectangle with the word's own width and its line's height. Sentence rectangles are built from
 * those same word rectangles, so word and sentence share one band on a line.
 */
#include "highlight/ScreenHighlightLayout.h"

#include <algorithm>
#include <cstdlib>

namespace zeto {
namespace {

// Global rectangles have y upwards; these read them without QRectF's top/bottom wording.
qreal minX(const QRectF& r) {
    return r.x();
}
qreal maxX(const QRectF& r) {
    return r.x() + r.width();
}
qreal minY(const QRectF& r) {
    return r.y();
}
qreal maxY(const QRectF& r) {
    return r.y() + r.height();
}

// Positive only for a real overlap: 0 to 5 against 3 to 9 gives 2, ranges that touch give 0 and
// separate ones a negative number.
int intersection(const TextRange& a, const TextRange& b) {
    return std::min(a.end(), b.end()) - std::max(a.location, b.location);
}

constexpr int kMaximumSentenceRects = 8;

}  // namespace

ScreenHighlightLayout::ScreenHighlightLayout(QList<Word> words) : words_(std::move(words)) {
    int start = 0;
    bool hasBand = false;
    qreal bandMin = 0, bandMax = 0;
    QRectF previous;
    for (int i = 0; i < words_.size(); ++i) {
        const QRectF& b = words_[i].bounds;
        const bool empty = !words_[i].hasBox();
        bool joins = false;
        if (hasBand && !empty) {
            // The overlap must reach half of the lower height. With a band of 100 to 120, a word
            // at 108 to 124 overlaps by 12 of 16 and joins, widening the band to 124; one at 114
            // to 130 overlaps by only 6 and starts a new line.
            const qreal overlap = std::min(bandMax, maxY(b)) - std::max(bandMin, minY(b));
            const qreal h = std::min(bandMax - bandMin, b.height());
            const bool vertical = h > 0 && overlap >= 0.5 * h;
            // Either side, so right-to-left lines join too.
            const qreal gap = std::max(minX(b) - maxX(previous), minX(previous) - maxX(b));
            const bool horizontal = gap <= 3 * std::max(b.height(), previous.height());
            joins = vertical && horizontal;
        }
        if (joins) {
            bandMin = std::min(bandMin, minY(b));
            bandMax = std::max(bandMax, maxY(b));
        } else {
            // A word without a box also closes the line and belongs to no band, so the next boxed
            // word starts afresh.
            if (hasBand)
                lines_.append(Line{start, i, bandMin, bandMax});
            start = i;
            hasBand = !empty;
            bandMin = empty ? 0 : minY(b);
            bandMax = empty ? 0 : maxY(b);
        }
        if (!empty)
            previous = b;
        // The line being built is not in lines_ yet, so the current size is the index it will get.
        lineOfWord_.append(int(lines_.size()));
    }
    if (hasBand)
        lines_.append(Line{start, int(words_.size()), bandMin, bandMax});
    else if (start < words_.size())
        lines_.append(Line{start, int(words_.size()), 0, 0});
}

// The largest overlap wins, and the earlier word on a tie. With no overlap a lone word is still
// returned; otherwise the nearest start counts: for a range at 30, a word starting at 28 beats one
// at 20.
std::optional<int> ScreenHighlightLayout::wordIndex(const TextRange& r) const {
    if (words_.isEmpty())
        return std::nullopt;
    int best = -1, bestOverlap = 0;
    for (int i = 0; i < words_.size(); ++i) {
        const int overlap = intersection(words_[i].range, r);
        if (overlap >= 1 && overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (best >= 0)
        return best;
    if (words_.size() == 1)
        return 0;
    int nearest = 0;
    for (int i = 1; i < words_.size(); ++i)
        if (std::abs(words_[i].range.location - r.location) <
            std::abs(words_[nearest].range.location - r.location))
            nearest = i;
    return nearest;
}

std::optional<QRectF> ScreenHighlightLayout::wordRect(int i) const {
    if (i < 0 || i >= words_.size() || !words_[i].hasBox())
        return std::nullopt;
    const QRectF& box = words_[i].bounds;
    const Line& line = lines_[lineOfWord_[i]];
    return QRectF(minX(box), line.minY, box.width(), line.maxY - line.minY);
}

QList<QRectF> ScreenHighlightLayout::sentenceRects(const TextRange& sentence) const {
    QList<QRectF> rects;
    std::optional<QRectF> run;
    int runLine = -1;
    for (int i = 0; i < words_.size(); ++i) {
        if (intersection(words_[i].range, sentence) < 1 || !words_[i].hasBox())
            continue;
        const QRectF box = *wordRect(i);
        if (run && lineOfWord_[i] == runLine) {
            // Both boxes have the same band, so the union only widens and fills the gap between
            // words: 10 to 40 and 45 to 80 become 10 to 80.
            run = run->united(box);
            continue;
        }
        if (run)
            rects.append(*run);
        run = box;
        runLine = lineOfWord_[i];
    }
    if (run)
        rects.append(*run);
    // Past the limit the whole list is dropped, not cut to the first eight.
    if (rects.size() > kMaximumSentenceRects)
        return {};
    return rects;
}

WordBoxLayoutMaker ScreenHighlightLayout::maker() {
    return [](const QList<Word>& words) -> std::shared_ptr<const WordBoxLayout> {
        return std::make_shared<ScreenHighlightLayout>(words);
    };
}

}  // namespace zeto
