#pragma once
#include <QList>
#include <QRect>
#include <optional>

#include "recognition/OCRColumnGutter.h"
#include "recognition/OCRImagePreprocessor.h"

// A page with column gutters read in pieces: split at its gutters into columns, so that the
// pieces can be read in parallel and still come back one whole column after another.
namespace zeto {

// One band of rows across the page and the columns it is split into, left to right.
struct ColumnRegion {
    int top = 0;
    int bottom = 0;  // excluded
    QList<QRect> columns;
};

// The page's regions from the top: the rows each merged gutter range protects, split at the
// centres of the gutters that run through all of them, and the rows between, whole. Regions and
// columns without ink are left out. None when some protected range has no gutter running its
// whole height (such a layout is read in one pass).
std::optional<QList<ColumnRegion>> planColumnRegions(const InkMap& map,
                                                     const OCRColumnGutter& gutter);

// The ink of each row of `rect`, from its top.
QList<int> rowInkWithin(const InkMap& map, const QRect& rect);

// A band of rows cut at its blank column runs at least as wide as its lines of text are tall
// (gutters, never the gaps between words), into at most `count` tiles of about equal ink, so
// that its tiles can be read side by side. The whole band when it has no such run.
QList<QRect> bandTiles(const InkMap& map, const RowRange& band, int count);

}  // namespace zeto
