#include "recognition/ColumnBlocks.h"

#include <algorithm>

#include "recognition/StripPlanning.h"

namespace zeto {

QList<int> rowInkWithin(const InkMap& map, const QRect& rect) {
    QList<int> rows(rect.height(), 0);
    for (int y = 0; y < rect.height(); ++y) {
        const std::uint8_t* row = map.ink.data() + std::size_t(rect.y() + y) * map.width;
        rows[y] = int(std::count(row + rect.x(), row + rect.x() + rect.width(), std::uint8_t(1)));
    }
    return rows;
}

QList<QRect> bandTiles(const InkMap& map, const RowRange& band, int count) {
    const QRect whole(0, band.lower, map.width, band.upper - band.lower);
    QList<int> lineHeights;
    const QList<int> rows = rowInkWithin(map, whole);
    for (const RowRange& line : inkRuns(int(rows.size()), rows)) lineHeights.append(line.size());
    if (count < 2 || lineHeights.isEmpty())
        return {whole};
    std::sort(lineHeights.begin(), lineHeights.end());
    const int lineHeight = lineHeights[lineHeights.size() / 2];
    QList<int> columnInk(map.width, 0);
    for (int y = whole.top(); y <= whole.bottom(); ++y) {
        const std::uint8_t* row = map.ink.data() + std::size_t(y) * map.width;
        for (int x = 0; x < map.width; ++x) columnInk[x] += row[x];
    }
    QList<QRect> tiles;
    for (const RowRange& span :
         stripRanges(map.width, planStripCuts(map.width, columnInk, count, {}, lineHeight)))
        tiles.append(QRect(span.lower, whole.top(), span.size(), whole.height()));
    return tiles;
}

namespace {

bool hasInk(const InkMap& map, const QRect& rect) {
    const QList<int> rows = rowInkWithin(map, rect);
    return std::any_of(rows.begin(), rows.end(), [](int n) { return n > 0; });
}

// The columns whose gutter runs hold the whole range, grouped into spans of neighbours.
QList<QPair<int, int>> gutterSpans(const OCRColumnGutter& gutter, const ClosedRowRange& range) {
    QList<QPair<int, int>> spans;
    for (int x = 0; x < gutter.columnRuns.size(); ++x) {
        const QList<ClosedRowRange>& runs = gutter.columnRuns[x];
        const bool through = std::any_of(runs.begin(), runs.end(), [&](const ClosedRowRange& r) {
            return r.lower <= range.lower && r.upper >= range.upper;
        });
        if (!through)
            continue;
        if (!spans.isEmpty() && spans.last().second == x - 1)
            spans.last().second = x;
        else
            spans.append({x, x});
    }
    return spans;
}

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
        if (column.width() > 0 && hasInk(map, column))
            region.columns.append(column);
        left = right;
    }
    if (!region.columns.isEmpty())
        regions.append(region);
}

}  // namespace

std::optional<QList<ColumnRegion>> planColumnRegions(const InkMap& map,
                                                     const OCRColumnGutter& gutter) {
    QList<ColumnRegion> regions;
    int row = 0;
    for (const ClosedRowRange& range : gutter.protectedRows) {
        const QList<QPair<int, int>> spans = gutterSpans(gutter, range);
        if (spans.isEmpty())
            return std::nullopt;
        QList<int> cuts;
        for (const auto& [first, last] : spans) cuts.append((first + last + 1) / 2);
        addRegion(regions, map, row, range.lower, {});
        addRegion(regions, map, range.lower, range.upper + 1, cuts);
        row = range.upper + 1;
    }
    addRegion(regions, map, row, map.height, {});
    return regions;
}

}  // namespace zeto
