#pragma once
#include <QFont>
#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

namespace zeto {

// A paragraph laid out the one way it is painted: wrapped at word boundaries (inside a word only
// when the word alone is wider than the line), in the given direction and alignment. Every
// wrapped text of the kit measures and paints through it, so the height a text asks for is the
// height it draws and no line is wider than the width it was given.
class ZRParagraph {
public:
    ZRParagraph(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                Qt::Alignment alignment = Qt::AlignLeading);
    // The height of the first `maxLines` lines (all when 0) at a width, rounded up to whole
    // pixels; a negative width is unbounded (only the text's own line breaks).
    int height(qreal width, int maxLines = 0) const;
    // How many lines the paragraph takes at a width (a negative width is unbounded).
    int lineCount(qreal width) const;
    // The widest line when nothing wraps, with its room for overhanging ink, rounded up.
    int naturalWidth() const;
    // The widest single word, rounded up: below it words break inside.
    int widestWord() const;
    // Draws the lines into the box, from its top; with `maxLines` the last shown line of a longer
    // text ends in "…".
    void draw(QPainter& painter, const QRectF& box, int maxLines = 0) const;

private:
    // The widest line laid out with a QTextOption wrap mode at a width, with its overhang room.
    int widestLine(int wrapMode, qreal width) const;
    QString text_;
    QFont font_;
    Qt::LayoutDirection direction_;
    Qt::Alignment alignment_;
};

}  // namespace zeto
