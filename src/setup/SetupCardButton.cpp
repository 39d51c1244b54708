/*
 * Sizes a button by the layout inside it: the size queries are passed on to that layout, so the
 * card follows its content. Painting adds only a tint for the hovered or pressed state.
 */
#include "setup/SetupCardButton.h"

#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"

namespace zeto {

SetupCardButton::SetupCardButton(qreal cornerRadius, QWidget* parent)
    : ZRControl(parent), cornerRadius_(cornerRadius), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
}

QSize SetupCardButton::sizeHint() const {
    return layout_->sizeHint();
}

QSize SetupCardButton::minimumSizeHint() const {
    return layout_->minimumSize();
}

bool SetupCardButton::hasHeightForWidth() const {
    return layout_->hasHeightForWidth();
}

// A layout with no wrapping content has no height for a width, so the size hint's height stands
// in.
int SetupCardButton::heightForWidth(int width) const {
    return layout_->hasHeightForWidth() ? layout_->heightForWidth(width) : sizeHint().height();
}

void SetupCardButton::paintEvent(QPaintEvent*) {
    // Pressed wins over hovered, and at rest nothing is drawn.
    const ZRControlState state = controlState();
    if (!state.isPressed && !state.isHovered)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::rounded(cornerRadius_),
                  zrcolor::color(ZRColor::ink, state.isPressed ? 0.10 : 0.05));
}

}  // namespace zeto
