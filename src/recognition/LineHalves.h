#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "recognition/OCRImagePreprocessor.h"

// A wide piece of a page read as two narrower ones. An engine keeps the scratch of the longest
// line it has read, in each of its languages, and four engines reading screen-wide lines held
// about 25 MB more than they hold for half lines. Each line of the piece is cut at the word gap
// nearest the piece's middle; the left parts are read as one image and the right parts as
// another, so each half keeps its lines together, as the whole piece would.
namespace zeto {

// One line of a piece: its rows (capture pixels, both included), where it is cut, and the
// columns each half reads of it. Each half reads one word past the cut, and keeps the words on
// its side.
struct LineCut {
    int top = 0;
    int bottom = 0;
    int cut = 0;         // the first column of the right side; past the ink when it has none
    int leftTo = 0;      // the last column of the line the left half reads
    int rightFrom = 0;   // the first column of the line the right half reads
    int leftPaper = 0;   // a column without ink past `leftTo`, for the colour of its paper
    int rightPaper = 0;  // and one before `rightFrom`
};

struct PieceHalves {
    QRect left, right;     // the capture's rectangles read, each within the piece
    QList<LineCut> lines;  // from the top, covering the piece's rows
};

// `piece` (whose ink lies within `inked`) cut into halves, its lines parted at blank row runs at
// least `minRowGap` tall and each cut at a blank column run at least `minWordGap` wide between
// words at least `minWord` wide; none when a line that crosses the middle has no such run, or
// when one half would hold no ink.
std::optional<PieceHalves> planPieceHalves(const InkMap& map, const QRect& piece,
                                           const QRect& inked, int minRowGap, int minWordGap,
                                           int minWord);

// A part of a half's rectangle that its image paints as paper (a part of a line that the other
// half reads alone), and a point of that line's paper, whose colour it takes.
struct PaperPart {
    QRect rect;
    QPoint paper;
};
QList<PaperPart> otherHalfParts(const PieceHalves& halves, bool left);

// One half's output, and where its image's origin lies on the page, in the page's pixels.
struct HalfRead {
    QString tsv;
    int originRow = 0;
    int originColumn = 0;
};

// The words of both halves as one output of the piece, in the page's pixels (`scale` times the
// capture's): each line's words in reading order (its left half first in a line without Hebrew,
// its right half first in a Hebrew line, and a line of both scripts ordered from where its words
// stand), paragraphs as the halves read them. None when a half reads a line as two or two lines
// as one.
std::optional<QString> joinPieceHalves(const PieceHalves& halves, const HalfRead& left,
                                       const HalfRead& right, double scale);

}  // namespace zeto
