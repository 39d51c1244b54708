/*
 * Keeps a compositing flag its user sets and emits compositingChanged only for a real change,
 * after storing it, so a slot already reads the new value.
 */
#pragma once
#include "platform/x11/CompositorWatch.h"

namespace zeto::x11 {

class FakeCompositorWatch final : public CompositorWatch {
public:
    explicit FakeCompositorWatch(bool compositing = false) : compositing_(compositing) {}
    bool isCompositing() const override { return compositing_; }
    void setCompositing(bool on) {
        if (on == compositing_)
            return;
        compositing_ = on;
        emit compositingChanged(on);
    }

private:
    bool compositing_;
};

}  // namespace zeto::x11
