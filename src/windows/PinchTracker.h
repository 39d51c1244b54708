#pragma once
#include <functional>

class QEvent;

namespace zeto {

// A pinch on the touchpad: each step reports the magnification since the pinch began.
class PinchTracker {
public:
    // Whether the event was a pinch step; `report` gets the magnification and whether it ended.
    bool handle(QEvent* event, const std::function<void(double, bool)>& report);

private:
    double magnification_ = 1;
};

}  // namespace zeto
