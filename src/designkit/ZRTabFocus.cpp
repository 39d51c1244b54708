/*
 * Tells which widgets Tab can stop on, and remembers a Tab arrival seen by an event filter until
 * the view takes it.
 */
#include "designkit/ZRTabFocus.h"

#include <QFocusEvent>
#include <utility>

namespace zeto {

// Visibility is asked relative to the window, so widgets of a window not yet shown count too; a
// widget with a focus proxy does not.
bool takesTabFocus(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isEnabled() && widget->isVisibleTo(widget->window());
}

void ZRTabEntry::note(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn || moving_)
        return;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
        tabbedInto_ = qobject_cast<QWidget*>(watched);
        reason_ = reason;
    }
}

QWidget* ZRTabEntry::take(Qt::FocusReason* reason) {
    *reason = reason_;
    // Clears the note as it is read, so one arrival is acted on once.
    return std::exchange(tabbedInto_, nullptr);
}

void ZRTabEntry::moveFocus(QWidget* to, Qt::FocusReason reason) {
    // setFocus can deliver FocusIn before it returns, so the flag has to span the call.
    moving_ = true;
    to->setFocus(reason);
    moving_ = false;
}

}  // namespace zeto
