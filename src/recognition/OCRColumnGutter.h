#pragma once
#include <QList>
#include <cstdint>
#include <vector>

#include "recognition/RowRanges.h"

namespace zeto {

// How much of a page's text height a blank vertical gutter runs through, and which rows gutters
// cross (no strip may be cut there).
struct OCRColumnGutter {
    enum class ColumnState { blank = 0, ink = 1, gutter = 2 };

    QList<ClosedRowRange> protectedRows;  // sorted, merged
    double coverage = 0;                  // best column's gutter rows / inked height

    static OCRColumnGutter gutterCoverage(int width, int height, const QList<int>& rowInk,
                                          const std::vector<std::uint8_t>& ink, int minGapWidth);
    static QList<ColumnState> bandColumnStates(const QList<bool>& columnHasInk, int minGap);
    static QList<ClosedRowRange> gutterRuns(int column, const QList<RowRange>& bands,
                                            const QList<QList<ColumnState>>& states);
};

// Sorted by lower bound, overlapping or adjacent ranges joined.
QList<ClosedRowRange> mergeClosedRanges(QList<ClosedRowRange> ranges);

}  // namespace zeto
