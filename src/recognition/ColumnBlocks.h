#pragma once
#include <QList>
#include <QRect>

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

// The page's regions from the top: the rows of each range the gutters protect, and the rows
// between them, whole. A protected range is split into columns at the centres of the runs of
// columns, at least `minGap` wide, that hold no ink in any of its rows and lie between its first
// and last inked column: a gutter between columns or windows, never the gap between two words
// or letters of one line, even where such gaps line up. A protected range without such a run is
// one column. Regions and columns without ink are left out.
QList<ColumnRegion> planColumnRegions(const InkMap& map, const OCRColumnGutter& gutter, int minGap);

// The ink of each row of `rect`, from its top.
QList<int> rowInkWithin(const InkMap& map, const QRect& rect);

// The smallest rectangle holding the ink of `rect`, grown by `margin` on every side but never
// past `rect`; empty when `rect` holds no ink.
QRect inkBounds(const InkMap& map, const QRect& rect, int margin);

// The left of `rect` up to the first blank column run at least `minGap` wide that starts
// `width` or more columns in: the words of its lines that fill the first `width` columns. The
// whole of `rect` when no such run follows.
QRect leadingWords(const InkMap& map, const QRect& rect, int width, int minGap);

// A band of rows cut at its blank column runs at least `gapOfLine` times as wide as its lines
// are tall, into at most `count` tiles of about equal ink, so that its tiles can be read side by
// side. The whole band when it has no such run.
QList<QRect> bandTiles(const InkMap& map, const RowRange& band, int count, double gapOfLine);

// `rect` cut at its blank column runs at least `minGap` wide into at most `count` tiles of about
// equal ink, each as tall as `rect`; the whole of `rect` when it has no such run.
QList<QRect> tilesAtGaps(const InkMap& map, const QRect& rect, int count, int minGap);

}  // namespace zeto
