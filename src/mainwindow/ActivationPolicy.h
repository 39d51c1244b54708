#pragma once
#include <functional>

namespace zeto {

// Whether the application shows as a regular application (its window in the task switcher, as
// now) or only as its tray icon. The desktop gives a window its task-bar entry by itself, so on
// this platform the policy is the application's own state, with a hook for whoever acts on it.
enum class ActivationPolicy { regular, accessory };

namespace activation {
ActivationPolicy policy();
void setPolicy(ActivationPolicy policy);
// Called after every change of the policy.
void setOnChange(std::function<void(ActivationPolicy)> onChange);
}  // namespace activation

}  // namespace zeto
