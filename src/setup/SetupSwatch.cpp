/*
 * Paints a round colour button and passes clicks to its owner's action. The colour and the
 * selection are set once, at construction, so a click alone never changes what is drawn as
 * selected.
 */
#include "setup/SetupSwatch.h"

#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"

namespace zeto {

SetupSwatch::SetupSwatch(std::optional<QColor> color, bool isSelected, const QString& label,
                         std::function<void()> action, QWidget* parent)
    : SetupCardButton(15, parent), color_(std::move(color)), isSelected_(isSelected) {
    setFixedSize(30, 30);
    setAccessibleName(label);
    setCheckable(true);
    setChecked(isSelected);
    setFocusPolicy(Qt::TabFocus);
    // QAbstractButton flips a checkable button before it emits clicked, so the checked state is
    // put back to isSelected_ before the action runs.
    connect(this, &QAbstractButton::clicked, this, [this, action] {
        setChecked(isSelected_);
        if (action)
            action();
    });
}

void SetupSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(rect());
    // The inset turns 30 into 30 − 3 − 3 = 24, leaving a 3-pt margin for the 2-pt selection ring.
    const QRectF dot = outer.adjusted(3, 3, -3, -3);
    if (color_) {
        zrpaint::fill(p, dot, ZRShape::circle(), *color_);
        if (isSelected_)
            zrsymbol::paint(p, dot.adjusted(6, 6, -6, -6), QStringLiteral("checkmark"),
                            zrcolor::color(ZRColor::markInk));
    } else {
        zrpaint::fill(p, dot, ZRShape::circle(), zrcolor::color(ZRColor::surfaceSunk));
        zrsymbol::paint(p, dot.adjusted(5, 5, -5, -5), QStringLiteral("paintpalette.fill"),
                        zrcolor::color(ZRColor::accent));
    }
    zrpaint::innerBorder(p, dot, ZRShape::circle(), zrcolor::color(ZRColor::ink, 0.18), 1);
    if (isSelected_)
        zrpaint::innerBorder(p, outer, ZRShape::circle(), zrcolor::color(ZRColor::accent), 2);
    // The press tint goes on last, so it also darkens the symbol.
    const ZRControlState state = controlState();
    if (state.isPressed)
        zrpaint::fill(p, dot, ZRShape::circle(), zrcolor::color(ZRColor::ink, 0.12));
}

}  // namespace zeto
