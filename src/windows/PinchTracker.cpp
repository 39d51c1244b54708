/*
 * Multiplies the zoom steps of a native gesture into one magnification, which returns to 1 when a
 * gesture begins and after it ends.
 */
#include "windows/PinchTracker.h"

#include <QNativeGestureEvent>

namespace zeto {

bool PinchTracker::handle(QEvent* event, const std::function<void(double, bool)>& report) {
    if (event->type() != QEvent::NativeGesture)
        return false;
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            magnification_ = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // Steps compound: two steps of 0.1 report 1.1 and then 1.21.
            magnification_ *= 1 + gesture->value();
            report(magnification_, false);
            return true;
        case Qt::EndNativeGesture:
            report(magnification_, true);
            magnification_ = 1;
            return true;
        default:
            return false;
    }
}

}  // namespace zeto
