/*
 * Remembers where in the window's frame the press landed and holds that offset until release.
 */
#include "windows/WindowDrag.h"

namespace zeto {

void WindowDrag::press(QWidget* view, const QPoint& globalPosition) {
    window_ = view->window();
    offset_ = globalPosition - window_->frameGeometry().topLeft();
}

bool WindowDrag::move(const QPoint& globalPosition) {
    // The guarded pointer is also null once the window was destroyed mid-drag.
    if (!window_)
        return false;
    window_->move(globalPosition - offset_);
    return true;
}

bool WindowDrag::release() {
    const bool tracked = !window_.isNull();
    window_.clear();
    return tracked;
}

}  // namespace zeto
