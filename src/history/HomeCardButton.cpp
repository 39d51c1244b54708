/*
 * Draws a card that reacts to the pointer. A state change gives the animated tint a new target,
 * and painting lays whatever value the tint has reached over the group background. A disabled card
 * is dimmed as a whole, label included, by an opacity effect on the widget.
 */
#include "history/HomeCardButton.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"

namespace zeto {

HomeCardButton::HomeCardButton(qreal cornerRadius, QWidget* parent)
    : ZRControl(parent),
      cornerRadius_(cornerRadius),
      tint_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double HomeCardButton::tintOpacity(const ZRControlState& state) {
    if (state.isPressed)
        return 0.08;
    if (state.isHovered && state.isEnabled)
        return 0.04;
    return 0;
}

double HomeCardButton::shownTint() const {
    return tint_->real();
}

void HomeCardButton::controlStateChanged() {
    const ZRControlState state = controlState();
    tint_->setTarget(tintOpacity(state));
    if (state.isEnabled) {
        // Setting another effect, or null, makes QWidget delete the one it had, so no pointer to
        // it is kept. The test below keeps repeated disabled states from building a new effect
        // each time.
        setGraphicsEffect(nullptr);
    } else if (!graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.45);
        setGraphicsEffect(dim);
    }
}

void HomeCardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    zrpaint::groupBackground(painter, r, cornerRadius_);
    if (tint_->real() > 0)
        zrpaint::fill(painter, r, ZRShape::rounded(cornerRadius_),
                      zrcolor::color(ZRColor::ink, tint_->real()));
}

}  // namespace zeto
