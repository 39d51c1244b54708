/*
 * Keeps one process-wide policy and one change hook: setting a different value stores it first and
 * then calls the hook, so a hook that reads policy() sees the new value.
 */
#include "mainwindow/ActivationPolicy.h"

namespace zeto::activation {
namespace {
ActivationPolicy current = ActivationPolicy::accessory;
std::function<void(ActivationPolicy)>& hook() {
    static std::function<void(ActivationPolicy)> onChange;
    return onChange;
}
}  // namespace

ActivationPolicy policy() {
    return current;
}

void setPolicy(ActivationPolicy policy) {
    if (policy == current)
        return;
    current = policy;
    if (hook())
        hook()(policy);
}

void setOnChange(std::function<void(ActivationPolicy)> onChange) {
    hook() = std::move(onChange);
}

}  // namespace zeto::activation
