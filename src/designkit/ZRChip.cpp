/*
 * Draws a capsule label with an optional symbol in one of two looks, chosen by isSelected_. The
 * code here does not flip the selection itself; the owner calls setSelected. sizeHint and
 * paintEvent measure the same parts, so the two must change together.
 */
#include "designkit/ZRChip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "designkit/ZRColor.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

ZRChip::ZRChip(const QString& text, bool isSelected, QWidget* parent)
    : ZRControl(parent), isSelected_(isSelected) {
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZRChip::setSelected(bool selected) {
    // Selected text is DemiBold instead of Normal, which can change its width, so the layout is
    // told as well.
    isSelected_ = selected;
    updateGeometry();
    update();
}

void ZRChip::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
}

QFont ZRChip::labelFont() const {
    return textstyle::font(ZRTextStyle::mono, isSelected_ ? QFont::DemiBold : QFont::Normal);
}

QSize ZRChip::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    qreal width = fm.horizontalAdvance(text());
    if (!symbol_.isEmpty())
        width += zrsymbol::sideForFont(labelFont().pixelSize()) + 4;
    // The padding is 12 at each side and 5 above and below. A text of 40.2 with a symbol of 13
    // makes 57.2, so the chip is 58 + 24 = 82 wide.
    return {static_cast<int>(std::ceil(width)) + 24, static_cast<int>(std::ceil(fm.height())) + 10};
}

void ZRChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZRControlState state = controlState();
    // Pressed is tested first, so it decides the opacity even for a disabled chip.
    painter.setOpacity(state.isPressed ? 0.75 : (state.isEnabled ? 1.0 : 0.4));
    const QRectF r(rect());
    if (isSelected_)
        zrpaint::selectionFill(painter, r, ZRShape::capsule(), 1.0);
    else
        zrpaint::fill(painter, r, ZRShape::capsule(), zrcolor::color(ZRColor::surfaceSunk));
    const QColor color = zrcolor::color(isSelected_ ? ZRColor::onAccent : ZRColor::ink);
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const qreal side = symbol_.isEmpty() ? 0 : zrsymbol::sideForFont(font.pixelSize());
    const qreal gap = symbol_.isEmpty() ? 0 : 4;
    const qreal content = side + gap + fm.horizontalAdvance(text());
    const qreal x = (r.width() - content) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In that 82 wide chip x is 12.4: left to right the symbol starts there and the text at 29.4;
    // right to left the text comes first and the symbol starts at 56.6.
    if (!symbol_.isEmpty())
        zrsymbol::paint(painter,
                        QRectF(rtl ? x + content - side : x, (r.height() - side) / 2, side, side),
                        symbol_, color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(rtl ? x : x + side + gap, 0, content - side - gap, r.height()),
                     Qt::AlignCenter, text());
}

}  // namespace zeto
