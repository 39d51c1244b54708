/*
 * Cuts a page's ink map into regions, columns and tiles by counting ink per row and per column and
 * cutting where it is absent. Row and column counts feed the other functions: inkBounds trims to
 * the ink, gutterCentres finds gaps between columns, and the tile functions hand column counts to
 * the strip planner. Rectangles are in map pixels and must lie inside the map, as the counting
 * does no bounds check.
 */
#include "recognition/ColumnBlocks.h"

#include <algorithm>

#include "recognition/StripPlanning.h"

namespace zeto {

// Counts cells equal to 1; entry 0 is the rectangle's top row, not the map's.
QList<int> rowInkWithin(const InkMap& map, const QRect& rect) {
    QList<int> rows(rect.height(), 0);
    for (int y = 0; y < rect.height(); ++y) {
        const std::uint8_t* row = map.ink.data() + std::size_t(rect.y() + y) * map.width;
        rows[y] = int(std::count(row + rect.x(), row + rect.x() + rect.width(), std::uint8_t(1)));
    }
    return rows;
}

namespace {

// The ink of each column of `rect`, from its left.
QList<int> columnInkWithin(const InkMap& map, const QRect& rect) {
    QList<int> columns(rect.width(), 0);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::uint8_t* row = map.ink.data() + std::size_t(y) * map.width + rect.x();
        for (int x = 0; x < rect.width(); ++x) columns[x] += row[x];
    }
    return columns;
}

// Splits the rows from top up to, but not including, bottom at the cuts, which must ascend.
// Columns without ink are dropped, and so is a region left with none.
void addRegion(QList<ColumnRegion>& regions, const InkMap& map, int top, int bottom,
               const QList<int>& cuts) {
    if (bottom <= top)
        return;
    ColumnRegion region{top, bottom, {}};
    int left = 0;
    QList<int> edges = cuts;
    edges.append(map.width);
    for (int right : edges) {
        const QRect column(left, top, right - left, bottom - top);
        if (column.width() > 0 && !inkBounds(map, column, 0).isEmpty())
            region.columns.append(column);
        left = right;
    }
    if (!region.columns.isEmpty())
        regions.append(region);
}

// The centres of the inkless column runs at least minGap wide between the first and the last
// inked column of the rows.
QList<int> gutterCentres(const InkMap& map, int top, int bottom, int minGap) {
    const QList<int> columns = columnInkWithin(map, QRect(0, top, map.width, bottom - top));
    QList<int> centres;
    int run = -1;  // first column of the current inkless run, after some ink
    bool inked = false;
    for (int x = 0; x < columns.size(); ++x) {
        if (columns[x] == 0) {
            // Blank columns before the first ink start no run, and a run after the last ink is
            // never closed, so the page margins give no gutter.
            if (inked && run < 0)
                run = x;
            continue;
        }
        // With ink ending at column 39 and resuming at 60, run is 40, the gap is 20 wide and its
        // centre is 50.
        if (run >= 0 && x - run >= minGap)
            centres.append((run + x) / 2);
        run = -1;
        inked = true;
    }
    return centres;
}

}  // namespace

// Finds the inked rows first, then looks for columns within those rows. No ink gives an empty
// rectangle whatever the margin; otherwise the margin is clipped to `rect`.
QRect inkBounds(const InkMap& map, const QRect& rect, int margin) {
    const QList<int> rows = rowInkWithin(map, rect);
    const auto firstRow = std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; });
    if (firstRow == rows.end())
        return {};
    const auto lastRow = std::find_if(rows.rbegin(), rows.rend(), [](int n) { return n > 0; });
    const int top = rect.y() + int(firstRow - rows.begin());
    // The reverse distance counts rows up to and including the last inked one, hence the -1: with
    // ink last in row 7 it is 8 - 1.
    const int bottom = rect.y() + int(rows.rend() - lastRow) - 1;
    const QList<int> columns =
        columnInkWithin(map, QRect(rect.x(), top, rect.width(), bottom - top + 1));
    // Both column searches succeed, because the top row is known to hold ink.
    const auto firstColumn =
        std::find_if(columns.begin(), columns.end(), [](int n) { return n > 0; });
    const auto lastColumn =
        std::find_if(columns.rbegin(), columns.rend(), [](int n) { return n > 0; });
    const int left = rect.x() + int(firstColumn - columns.begin());
    const int right = rect.x() + int(columns.rend() - lastColumn) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom))
        .adjusted(-margin, -margin, margin, margin)
        .intersected(rect);
}

// Cuts at the first gap found at or beyond `width`, so words are not split; without one the whole
// rectangle is returned. For width 100, minGap 5 and blanks from column 110, the scan stops at 114
// and keeps 110 columns.
QRect leadingWords(const InkMap& map, const QRect& rect, int width, int minGap) {
    if (rect.width() <= width)
        return rect;
    const QList<int> columns = columnInkWithin(map, rect);
    for (int x = width, blank = 0; x < columns.size(); ++x) {
        blank = columns[x] == 0 ? blank + 1 : 0;
        if (blank >= std::max(1, minGap))
            return QRect(rect.x(), rect.y(), x - blank + 1, rect.height());
    }
    return rect;
}

QList<QRect> bandTiles(const InkMap& map, const RowRange& band, int count, double gapOfLine) {
    const QRect whole(0, band.lower, map.width, band.upper - band.lower);
    QList<int> lineHeights;
    const QList<int> rows = rowInkWithin(map, whole);
    for (const RowRange& line : inkRuns(int(rows.size()), rows)) lineHeights.append(line.size());
    if (count < 2 || lineHeights.isEmpty())
        return {whole};
    std::sort(lineHeights.begin(), lineHeights.end());
    // The gap scales with the median line height, which one tall run barely affects: heights 10,
    // 12 and 30 with gapOfLine 0.5 give 6. It is at least one column.
    const int gap = std::max(1, int(std::lround(gapOfLine * lineHeights[lineHeights.size() / 2])));
    return tilesAtGaps(map, whole, count, gap);
}

// Cuts are planned in columns counted from the rectangle's left edge, so rect.x() is added back to
// place the tiles in the map.
QList<QRect> tilesAtGaps(const InkMap& map, const QRect& rect, int count, int minGap) {
    QList<QRect> tiles;
    for (const RowRange& span :
         stripRanges(rect.width(), planStripCuts(rect.width(), columnInkWithin(map, rect), count,
                                                 {}, std::max(1, minGap))))
        tiles.append(QRect(rect.x() + span.lower, rect.top(), span.size(), rect.height()));
    return tiles;
}

// Protected rows are split at their gutters, and the rows between them stay one column wide. The
// ranges must ascend without overlapping. In a map 100 high, protected rows 20 to 59 give regions
// 0-20, 20-60 and 60-100, less any without ink.
QList<ColumnRegion> planColumnRegions(const InkMap& map, const OCRColumnGutter& gutter,
                                      int minGap) {
    QList<ColumnRegion> regions;
    int row = 0;
    for (const ClosedRowRange& range : gutter.protectedRows) {
        addRegion(regions, map, row, range.lower, {});
        // The range's upper row is inclusive while addRegion's bottom is exclusive, hence the + 1.
        addRegion(regions, map, range.lower, range.upper + 1,
                  gutterCentres(map, range.lower, range.upper + 1, std::max(minGap, 1)));
        row = range.upper + 1;
    }
    addRegion(regions, map, row, map.height, {});
    return regions;
}

}  // namespace zeto
