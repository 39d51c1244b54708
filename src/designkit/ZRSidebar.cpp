#include "designkit/ZRSidebar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

QColor ZRSidebarBackground::fillColor() {
    QColor color = zrcolor::color(ZRColor::surfaceSunk);
    // The material lets a little of what lies behind through.
    if (!isRenderingGallery())
        color.setAlphaF(0.92f);
    return color;
}

void ZRSidebarBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fillColor());
}

ZRSidebarRow::ZRSidebarRow(const QString& title, bool isSelected, QWidget* parent)
    : ZRControl(parent),
      isSelected_(isSelected),
      hover_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    setText(title);
    setAccessibleName(title);
    setFont(textstyle::font(ZRTextStyle::body));
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ZRSidebarRow::setSelected(bool selected) {
    isSelected_ = selected;
    update();
}

void ZRSidebarRow::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
}

QSize ZRSidebarRow::sizeHint() const {
    const QFontMetricsF fm(font());
    qreal width = fm.horizontalAdvance(text()) + 16;
    if (!symbol_.isEmpty())
        width += zrsymbol::sideForFont(font().pixelSize()) + 6;
    return {static_cast<int>(std::ceil(width)), 30};
}

QColor ZRSidebarRow::fill(bool isSelected, bool isPressed, bool isHovered) {
    if (isSelected)
        return zrcolor::color(ZRColor::accent, isPressed ? 0.85 : 1.0);
    if (isPressed)
        return zrcolor::color(ZRColor::ink, 0.10);
    if (isHovered)
        return zrcolor::color(ZRColor::ink, 0.06);
    return QColor(Qt::transparent);
}

void ZRSidebarRow::controlStateChanged() {
    const bool hovered = controlState().isHovered;
    if (hovered != lastHovered_) {
        lastHovered_ = hovered;
        hover_->setTarget(hovered ? 1.0 : 0.0);
    }
}

void ZRSidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZRControlState state = controlState();
    const QRectF r(rect());
    const ZRShape shape = ZRShape::rounded(7);
    if (isSelected_) {
        zrpaint::fill(painter, r, shape, fill(true, state.isPressed, false));
        zrpaint::innerBorder(painter, r, shape, zrcolor::color(ZRColor::link));
    } else if (state.isPressed) {
        zrpaint::fill(painter, r, shape, fill(false, true, false));
    } else {
        QColor hovered = fill(false, false, true);
        hovered.setAlphaF(static_cast<float>(
            hovered.alphaF() *
            (hover_->isRunning() ? hover_->real() : (state.isHovered ? 1.0 : 0.0))));
        zrpaint::fill(painter, r, shape, hovered);
    }
    const QColor color = zrcolor::color(isSelected_ ? ZRColor::onAccent : ZRColor::ink);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF content = r.adjusted(8, 0, -8, 0);
    if (!symbol_.isEmpty()) {
        const qreal side = zrsymbol::sideForFont(font().pixelSize());
        zrsymbol::paint(painter,
                        QRectF(rtl ? content.right() - side : content.left(),
                               (r.height() - side) / 2, side, side),
                        symbol_, color);
        content.adjust(rtl ? 0 : side + 6, 0, rtl ? -(side + 6) : 0, 0);
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(content,
                     Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, content.width()));
}

}  // namespace zeto
