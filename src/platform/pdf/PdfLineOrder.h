#pragma once
#include <QString>
#include <QStringList>

namespace zeto::pdfline {

// A PDF's text layer holds each line in the order its glyphs stand on the page, left to right:
// a right-to-left run comes out backwards. These put a page's lines in reading order.

// Letters that run left to right minus those that run right to left.
int directionBalance(const QString& text);
// The line in reading order, taken as a line of a right-to-left or a left-to-right paragraph:
// each right-to-left run turned round, and in a right-to-left paragraph the runs' order too
// (numbers read left to right). No direction marks are added.
QString logicalLine(const QString& visual, bool rightToLeft);
// The page's lines, each in reading order: a line reads in the direction most of its letters
// take, a line balanced between the two in the page's.
QStringList logicalLines(const QStringList& visualLines);
// The lines joined by line breaks; a line that ends in "-" between two lower-case letters runs on
// into the next without the hyphen (a word broken across lines), every other hyphen stays.
QString joinLines(const QStringList& lines);

}  // namespace zeto::pdfline
