#pragma once
#include <QVBoxLayout>

#include "designkit/ZRControl.h"

namespace zeto {

// The wizard's selectable cards: a button that lays out the content it is given and draws only
// its pressed and hovered tint inside its own corner radius (the card button style).
class SetupCardButton : public ZRControl {
    Q_OBJECT
public:
    explicit SetupCardButton(qreal cornerRadius, QWidget* parent = nullptr);
    qreal cornerRadius() const { return cornerRadius_; }
    // Where the content goes.
    QVBoxLayout* contentLayout() const { return layout_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(cornerRadius_); }
    void controlStateChanged() override { update(); }

private:
    qreal cornerRadius_;
    QVBoxLayout* layout_;
};

}  // namespace zeto
