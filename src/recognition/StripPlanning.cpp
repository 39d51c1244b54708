/*
 * Works on the ink of each pixel row, where 0 means a blank row. Cut planning lists the centres of
 * blank runs, drops the protected ones and takes for each equal share of the ink the centre whose
 * running sum comes nearest; stripRanges then turns the cuts into ranges. Sampling grows bands to
 * blank rows and merges those that meet. The functions share no state, and they index rowInk by
 * row, so it must hold at least `height` entries.
 */
#include "recognition/StripPlanning.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/OCRImagePreprocessor.h"

namespace zeto {

// A run is judged only when an inked row ends it, so one still open at `to` is left out. Blank
// rows 4 to 7 with ink on row 8 give (4 + 8 - 1) / 2 = 5.
QList<int> blankRunCentres(const QList<int>& rowInk, int from, int to, int minRun) {
    QList<int> centres;
    int start = -1;
    for (int y = from; y < to; ++y) {
        if (rowInk[y] == 0) {
            if (start < 0)
                start = y;
        } else {
            if (start >= 0 && y - start >= minRun)
                centres.append((start + y - 1) / 2);
            start = -1;
        }
    }
    return centres;
}

// Entry k is the ink above row k, so rows a..<b hold sums[b] - sums[a]; the sums are 64-bit
// because a page's ink can outgrow an int.
QList<qint64> inkPrefixSums(int n, const QList<int>& rowInk) {
    QList<qint64> sums(n + 1, 0);
    for (int k = 0; k < n; ++k) sums[k + 1] = sums[k] + rowInk[k];
    return sums;
}

QList<int> planStripCuts(int height, const QList<int>& rowInk, int stripCount,
                         const QList<ClosedRowRange>& protectedRows, int minBlankRun) {
    if (stripCount < 2)
        return {};
    const std::optional<RowRange> span = inkedSpan(rowInk);
    if (!span)
        return {};
    QList<int> candidates;
    for (int c : blankRunCentres(rowInk, span->lower, span->upper, std::max(minBlankRun, 1))) {
        const bool inside = std::any_of(protectedRows.begin(), protectedRows.end(),
                                        [c](const ClosedRowRange& r) { return r.contains(c); });
        if (!inside)
            candidates.append(c);
    }
    if (candidates.isEmpty())
        return {};
    const QList<qint64> sums = inkPrefixSums(height, rowInk);
    const qint64 total = sums[height];
    QList<int> chosen;
    for (int k = 1; k < stripCount; ++k) {
        // With 900 ink and three strips the targets are 300 and 600.
        const qint64 target = total * k / stripCount;
        int best = -1;
        for (int c : candidates) {
            // Cuts must strictly increase, so a centre already taken, or one above it, is out for
            // later targets.
            if (!chosen.isEmpty() && c <= chosen.last())
                continue;
            // The strict comparison leaves a tie with the upper centre.
            if (best < 0 || std::llabs(sums[c] - target) < std::llabs(sums[best] - target))
                best = c;
        }
        if (best < 0)
            break;
        chosen.append(best);
    }
    QList<int> kept;
    for (int c : chosen) {
        const int previous = kept.isEmpty() ? 0 : kept.last();
        // A cut stays only with ink between it and the cut before, and ink below it, so that no
        // strip is blank.
        if (sums[previous] < sums[c] && sums[c] < total)
            kept.append(c);
    }
    return kept;
}

// Each cut row opens the lower strip: height 100 with cuts 30 and 70 gives 0..<30, 30..<70 and
// 70..<100. Without cuts the whole height is one strip.
QList<RowRange> stripRanges(int height, const QList<int>& cuts) {
    QList<RowRange> strips;
    int lower = 0;
    for (int c : cuts) {
        strips.append({lower, c});
        lower = c;
    }
    strips.append({lower, height});
    return strips;
}

// The start is clamped into the image; a height of 0 clamps to -1 and ends the walk at once. The
// step must not be 0, or an inked start row would hold the loop for ever.
std::optional<int> nearestBlankRow(int height, const QList<int>& rowInk, int start, int step) {
    for (int y = std::min(std::max(start, 0), height - 1); y >= 0 && y < height; y += step)
        if (rowInk[y] == 0)
            return y;
    return std::nullopt;
}

QList<RowRange> sampleBands(int height, const QList<int>& rowInk, int count,
                            double heightFraction) {
    const std::optional<RowRange> span = inkedSpan(rowInk);
    if (count < 1 || !span)
        return {};
    const int bandHeight = std::max(int(heightFraction * height), 1);
    const int half = bandHeight / 2;
    QList<RowRange> bands;
    for (int k = 0; k < count; ++k) {
        // The centres are the middles of equal parts of the span: rows 100..<500 with two bands
        // give 200 and 400.
        const int centre = span->lower + (span->size() * (2 * k + 1)) / (2 * count);
        const int top = nearestBlankRow(height, rowInk, centre - half, -1).value_or(0);
        const int bottom = nearestBlankRow(height, rowInk, centre + half, +1).value_or(height - 1);
        // Where text leaves no blank row near, the band would grow far past its size, so one over
        // three times bandHeight is dropped. The bottom row belongs to the band, hence the + 1.
        if (top < bottom && bottom - top <= 3 * bandHeight)
            bands.append({top, bottom + 1});
    }
    return mergeRanges(bands);
}

QList<RowRange> mergeRanges(QList<RowRange> ranges) {
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const RowRange& a, const RowRange& b) { return a.lower < b.lower; });
    QList<RowRange> merged;
    for (const RowRange& r : ranges) {
        // The upper bound is exclusive, so 0..<10 and 10..<20 touch and become 0..<20; the maximum
        // keeps 0..<50 whole when 10..<20 lies inside it.
        if (!merged.isEmpty() && merged.last().upper >= r.lower)
            merged.last().upper = std::max(merged.last().upper, r.upper);
        else
            merged.append(r);
    }
    return merged;
}

}  // namespace zeto
