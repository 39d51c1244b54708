/*
 * Numbers each preparation and accepts only the current number, so late answers fall away. Calls
 * go press, answered, prepared, and the timer covers the time from press to answered.
 */
#include "reading/SelectionReadGate.h"

#include <utility>

namespace zeto {

SelectionReadGate::SelectionReadGate(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent) {
    limit_.setSingleShot(true);
    limit_.setInterval(limit);
    connect(&limit_, &QTimer::timeout, this, [this] {
        if (!preparing_)
            return;
        // Cleared before the callback, so that a press made from onGaveUp starts a new
        // preparation.
        preparing_.reset();
        again_ = false;
        if (onGaveUp)
            onGaveUp();
    });
}

std::optional<int> SelectionReadGate::press() {
    if (preparing_) {
        again_ = true;
        return std::nullopt;
    }
    preparing_ = ++started_;
    again_ = false;
    limit_.start();
    return preparing_;
}

bool SelectionReadGate::answered(int number) {
    if (preparing_ != number)
        return false;
    // Only the timer ends here: preparing_ stays set, so presses up to prepared still fold into
    // one more read.
    limit_.stop();
    return true;
}

bool SelectionReadGate::prepared(int number) {
    if (preparing_ != number)
        return false;
    limit_.stop();
    preparing_.reset();
    return std::exchange(again_, false);
}

}  // namespace zeto
