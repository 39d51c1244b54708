/*
 * Measures how far blank vertical gaps run down a page. Rows with ink are grouped into bands,
 * bandColumnStates labels the columns of each band, and gutterRuns follows one column down through
 * those labels. The column with the most gutter rows gives the coverage, and the runs of all
 * columns are merged into the protected rows.
 */
#include "recognition/OCRColumnGutter.h"

#include <algorithm>
#include <optional>

#include "recognition/OCRImagePreprocessor.h"

namespace zeto {

// Only a gap between the first and last inked columns can be a gutter; the margins stay blank.
// With minGap 3, the columns 1 0 0 0 1 0 0 1 0 become ink, three gutters, ink, two blanks, ink,
// blank.
QList<OCRColumnGutter::ColumnState> OCRColumnGutter::bandColumnStates(
    const QList<bool>& columnHasInk, int minGap) {
    QList<ColumnState> states;
    states.reserve(columnHasInk.size());
    for (bool has : columnHasInk) states.append(has ? ColumnState::ink : ColumnState::blank);
    const auto first = std::find(columnHasInk.begin(), columnHasInk.end(), true);
    if (first == columnHasInk.end())
        return states;
    const int firstInk = int(first - columnHasInk.begin());
    const int lastInk = int(columnHasInk.lastIndexOf(true));
    int x = firstInk;
    while (x <= lastInk) {
        if (columnHasInk[x]) {
            ++x;
            continue;
        }
        int end = x;
        while (end <= lastInk && !columnHasInk[end]) ++end;
        if (end - x >= minGap)
            for (int c = x; c < end; ++c) states[c] = ColumnState::gutter;
        x = end;
    }
    return states;
}

QList<ClosedRowRange> OCRColumnGutter::gutterRuns(int column, const QList<RowRange>& bands,
                                                  const QList<QList<ColumnState>>& states) {
    QList<ClosedRowRange> runs;
    std::optional<ClosedRowRange> open;
    for (int b = 0; b < bands.size(); ++b) {
        switch (states[b][column]) {
            case ColumnState::gutter:
                // The band's upper row is excluded and the run's is included, hence the minus one.
                // Rows between two gutter bands join the run: bands 0 to 10 and 14 to 20 give rows
                // 0 to 19.
                if (!open)
                    open = ClosedRowRange{bands[b].lower, bands[b].upper - 1};
                open->upper = bands[b].upper - 1;
                break;
            case ColumnState::ink:
                if (open)
                    runs.append(*open);
                open.reset();
                break;
            // A blank column (a margin or a narrow gap) neither ends a run nor lengthens it.
            // Gutter, blank, gutter is thus one run across all three bands, while a blank band
            // after the last gutter is left out.
            case ColumnState::blank:
                break;
        }
    }
    if (open)
        runs.append(*open);
    return runs;
}

OCRColumnGutter OCRColumnGutter::gutterCoverage(int width, int height, const QList<int>& rowInk,
                                                const std::vector<std::uint8_t>& ink,
                                                int minGapWidth) {
    OCRColumnGutter result;
    const QList<RowRange> bands = inkRuns(height, rowInk);
    const std::optional<RowRange> span = inkedSpan(rowInk);
    // Without ink the coverage stays 0 with no protected rows, and the division by the inked
    // height below is not reached.
    if (!span || bands.isEmpty() || width <= 0)
        return result;
    const int minGap = std::max(minGapWidth, 1);
    QList<QList<ColumnState>> states;
    states.reserve(bands.size());
    for (const RowRange& band : bands) {
        QList<bool> has(width, false);
        for (int y = band.lower; y < band.upper; ++y) {
            const std::uint8_t* row = ink.data() + std::size_t(y) * width;
            for (int x = 0; x < width; ++x)
                if (row[x])
                    has[x] = true;
        }
        states.append(bandColumnStates(has, minGap));
    }
    QList<ClosedRowRange> all;
    int bestRows = 0;
    for (int x = 0; x < width; ++x) {
        const QList<ClosedRowRange> runs = gutterRuns(x, bands, states);
        int rows = 0;
        for (const ClosedRowRange& r : runs) rows += r.upper - r.lower + 1;
        bestRows = std::max(bestRows, rows);
        all.append(runs);
    }
    // The height runs from the first inked row to the last, blank rows included: 60 gutter rows in
    // a span of 80 give 0.75.
    result.coverage = double(bestRows) / double(span->upper - span->lower);
    result.protectedRows = mergeClosedRanges(all);
    return result;
}

QList<ClosedRowRange> mergeClosedRanges(QList<ClosedRowRange> ranges) {
    std::stable_sort(
        ranges.begin(), ranges.end(),
        [](const ClosedRowRange& a, const ClosedRowRange& b) { return a.lower < b.lower; });
    QList<ClosedRowRange> merged;
    for (const ClosedRowRange& r : ranges) {
        // The plus one joins ranges that only touch: 3 to 5 and 6 to 9 become 3 to 9, while 3 to 5
        // and 7 to 9 stay apart. The maximum keeps the longer end when a range lies inside the one
        // before. Comparing with the last range alone is enough because they are sorted.
        if (!merged.isEmpty() && merged.last().upper + 1 >= r.lower)
            merged.last().upper = std::max(merged.last().upper, r.upper);
        else
            merged.append(r);
    }
    return merged;
}

}  // namespace zeto
