#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace zeto::pdfline {

// A PDF's text layer holds each line in the order its glyphs stand on the page, left to right:
// a right-to-left run comes out backwards. These put a page's lines in reading order.

// A line as it stands on the page: its text left to right, and each word's box left to right.
struct PageLine {
    QString text;
    QList<QRectF> words;
};

// Letters that run left to right minus those that run right to left.
int directionBalance(const QString& text);
// The line in reading order, taken as a line of a right-to-left or a left-to-right paragraph:
// each right-to-left run turned round, and in a right-to-left paragraph the runs' order too.
// A number with its signs (20%, ₪100, 3.5, 1,000, 28.12.2026, 14:30) reads left to right as one
// piece. No direction marks are added.
QString logicalLine(const QString& visual, bool rightToLeft);
// The lines of one text block, each in reading order. A line with letters of one direction only
// takes it; a line holding both takes the block's, which its lines of one direction decide
// (their letters counted), the line's own letters only where there are none.
QStringList logicalLines(const QStringList& visualLines);
// The lines joined by line breaks, except where a line ends in a hyphen that breaks a word (see
// joinsAcrossTheLineEnd).
QString joinLines(const QStringList& lines);
// Whether a line right below another is of its block: of one height, at a normal line spacing,
// and under it.
bool inOneBlock(const QRectF& above, const QRectF& below);
// Whether the layout wrapped a line: the next line's first word (its width) would not have
// fitted in what the line leaves free of its column (`room`).
bool wrapsIntoNext(qreal room, qreal nextFirstWord, qreal nextHeight);
// A page's text in reading order, one paragraph a line: the page's blocks (lines of one size and
// spacing) give mixed lines their direction, and a line the layout wrapped (the next line's first
// word would not have fitted after its last) runs on into the next.
QString pageText(const QList<PageLine>& lines, qreal pageWidth);

}  // namespace zeto::pdfline
