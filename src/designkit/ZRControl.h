#pragma once
#include <QAbstractButton>
#include <optional>

#include "designkit/ZRControlState.h"
#include "designkit/ZRPaint.h"

namespace zeto {

class ZRFocusRing;

// A kit button: tracks hover, press, keyboard focus and enabled state, shows the kit's focus ring
// and never the Qt style's. Subclasses draw from controlState(). A handler of its signals may
// free it: after the base class has emitted, it touches itself only if it still exists.
// Gives every control its accessible interface. A factory installed later is asked first, so a
// kind of control with an interface of its own installs its factory after calling this.
// Also gives a label whose property `kAccessibleHeading` is true the heading role, and a checkable
// control whose property `kAccessibleSelectsPage` is true the role of a button that is selected
// while checked.
void installControlAccessibility();
inline constexpr char kAccessibleHeading[] = "accessibleHeading";
// Marks a label as a heading (the property above), also when a screen reader has already asked
// for it: the interface made before is dropped, so the next one is the heading's.
void markAccessibleHeading(QWidget* label);
inline constexpr char kAccessibleSelectsPage[] = "accessibleSelectsPage";

class ZRControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit ZRControl(QWidget* parent = nullptr);
    ZRControlState controlState() const;
    // Draws a fixed state whatever the pointer and focus do (gallery sheets).
    void setForcedState(std::optional<ZRControlState> state);

protected:
    // The outline the focus ring surrounds, in this widget's coordinates.
    virtual ZRShape focusShape() const { return ZRShape::capsule(); }
    virtual QRectF focusRect() const { return QRectF(rect()); }
    // Called after any flag of the state changed.
    virtual void controlStateChanged() {}

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void refresh();
    bool hovered_ = false;
    std::optional<ZRControlState> forced_;
    ZRControlState last_;
    ZRFocusRing* ring_ = nullptr;
};

}  // namespace zeto
