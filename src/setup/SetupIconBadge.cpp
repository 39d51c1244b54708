/*
 * Paints a square badge in two layers, a rounded tile in the tone's fill colour and then the
 * symbol in its text colour. All proportions follow the side.
 */
#include "setup/SetupIconBadge.h"

#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"

namespace zeto {

SetupIconBadge::SetupIconBadge(const QString& symbol, ZRBadgeTone tone, int side, QWidget* parent)
    : QWidget(parent), symbol_(symbol), tone_(tone) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SetupIconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    zrpaint::fill(painter, r, ZRShape::rounded(r.width() * 0.28),
                  zrcolor::color(ZRBadge::fillColor(tone_)));
    // A side of 36 gives an inset of 9 on each edge, leaving 18 by 18 for the symbol.
    const qreal inset = r.width() * 0.25;
    zrsymbol::paint(painter, r.adjusted(inset, inset, -inset, -inset), symbol_,
                    zrcolor::color(ZRBadge::textColor(tone_)));
}

}  // namespace zeto
