#pragma once
#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"

namespace zeto {

// The look of the home screen's clickable cards (quick actions, book tiles): the group
// background with an ink tint that deepens on hover and press, the kit's focus ring on the
// rounded shape, dimmed when disabled. The label is the button's own layout.
class HomeCardButton : public ZRControl {
    Q_OBJECT
public:
    explicit HomeCardButton(qreal cornerRadius, QWidget* parent = nullptr);
    qreal cornerRadius() const { return cornerRadius_; }
    // The ink tint's opacity for a state: pressed 0.08, hovered and enabled 0.04, else 0.
    static double tintOpacity(const ZRControlState& state);
    double shownTint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(cornerRadius_); }
    void controlStateChanged() override;

private:
    qreal cornerRadius_;
    ZRAnimatedValue* tint_;
};

}  // namespace zeto
