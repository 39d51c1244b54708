#pragma once
#include <QList>
#include <optional>

#include "recognition/RowRanges.h"

// Where a page is cut into horizontal strips, and which bands sample its glyph height.
namespace zeto {

// Cut rows on blank rows (none inside a protected range) so that the strips hold about equal
// ink; fewer than stripCount - 1 when blank rows run out.
QList<int> planStripCuts(int height, const QList<int>& rowInk, int stripCount,
                         const QList<ClosedRowRange>& protectedRows, int minBlankRun);
// The strips between 0, the cuts and the height.
QList<RowRange> stripRanges(int height, const QList<int>& cuts);
// Up to `count` bands spread over the inked rows, each grown to blank rows.
QList<RowRange> sampleBands(int height, const QList<int>& rowInk, int count, double heightFraction);

// The centres of blank runs of at least minRun rows that ink follows, within from..<to.
QList<int> blankRunCentres(const QList<int>& rowInk, int from, int to, int minRun);
// n + 1 running sums of the first n rows' ink.
QList<qint64> inkPrefixSums(int n, const QList<int>& rowInk);
// The first blank row from `start` walking by `step`; none when the walk leaves the image.
std::optional<int> nearestBlankRow(int height, const QList<int>& rowInk, int start, int step);
// Sorted by lower bound, overlapping or touching ranges joined.
QList<RowRange> mergeRanges(QList<RowRange> ranges);

}  // namespace zeto
