/*
 * A fixed square widget that lets the mouse through to what lies beneath, and resolves its colour
 * token at each paint, so a repaint picks up the current colour.
 */
#include "designkit/ZRSymbolView.h"

#include <QPainter>

#include "designkit/ZRSymbol.h"

namespace zeto {

ZRSymbolView::ZRSymbolView(const QString& symbol, int side, ZRColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZRSymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    zrsymbol::paint(painter, QRectF(rect()), symbol_, zrcolor::color(color_));
}

}  // namespace zeto
