/*
 * Paints a rounded or otherwise shaped tile with a symbol centred on it, at an opacity read from a
 * borrowed animated value at each paint.
 */
#include "designkit/ZRIconTile.h"

#include <QPainter>

#include "designkit/ZRMotion.h"
#include "designkit/ZRSymbol.h"

namespace zeto {

ZRIconTile::ZRIconTile(const QString& symbol, const Look& look, QWidget* parent)
    : QWidget(parent), symbol_(symbol), look_(look) {
    setFixedSize(look_.side, look_.side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZRIconTile::paintEvent(QPaintEvent*) {
    // With no value to follow, the tile is fully opaque.
    const double opacity = opacity_ ? opacity_->real() : 1.0;
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    zrpaint::fill(painter, QRectF(rect()), look_.shape, zrcolor::color(look_.fill));
    // On a 32-pixel tile with the default share of 0.5, the symbol is 16 pixels and its box starts
    // at (8, 8).
    const qreal side = look_.symbolStyle
                           ? zrsymbol::sideForFont(textstyle::pixelSize(*look_.symbolStyle))
                           : width() * look_.symbolShare;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    zrsymbol::paint(painter, box, symbol_, zrcolor::color(look_.ink));
}

}  // namespace zeto
