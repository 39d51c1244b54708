#include "designkit/ZRControl.h"

#include <QEvent>

#include "designkit/ZRFocusRing.h"

namespace zeto {

ZRControl::ZRControl(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    last_ = controlState();
}

ZRControlState ZRControl::controlState() const {
    if (forced_)
        return *forced_;
    return {hovered_, isDown(), hasFocus(), isEnabled()};
}

void ZRControl::setForcedState(std::optional<ZRControlState> state) {
    forced_ = state;
    refresh();
}

void ZRControl::refresh() {
    const ZRControlState now = controlState();
    if (now.isFocused && !ring_)
        ring_ = new ZRFocusRing(this, [this] { return std::make_pair(focusShape(), focusRect()); });
    if (ring_)
        ring_->setShown(now.isFocused);
    if (now != last_) {
        last_ = now;
        controlStateChanged();
    }
    update();
}

void ZRControl::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    QAbstractButton::enterEvent(event);
    refresh();
}

void ZRControl::leaveEvent(QEvent* event) {
    hovered_ = false;
    QAbstractButton::leaveEvent(event);
    refresh();
}

void ZRControl::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    refresh();
}

void ZRControl::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    refresh();
}

void ZRControl::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refresh();
}

void ZRControl::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    refresh();
}

void ZRControl::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractButton::mouseReleaseEvent(event);
    refresh();
}

void ZRControl::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    refresh();
}

void ZRControl::keyPressEvent(QKeyEvent* event) {
    QAbstractButton::keyPressEvent(event);
    refresh();
}

void ZRControl::keyReleaseEvent(QKeyEvent* event) {
    QAbstractButton::keyReleaseEvent(event);
    refresh();
}

}  // namespace zeto
