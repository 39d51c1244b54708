#pragma once
#include "platform/appearance/Appearance.h"

namespace zeto::appearance {

// An appearance set by the test (or by the environment override); set() notifies like the desktop.
class FixedAppearanceSource : public AppearanceSource {
public:
    explicit FixedAppearanceSource(AppearanceState state = {}) : state_(state) {}
    AppearanceState current() const override { return state_; }
    void set(const AppearanceState& state) {
        if (state == state_)
            return;
        state_ = state;
        emit changed();
    }

private:
    AppearanceState state_;
};

}  // namespace zeto::appearance
