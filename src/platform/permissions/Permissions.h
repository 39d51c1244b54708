#pragma once
#include <memory>

namespace zeto::permissions {

// The two grants a read needs of the desktop. Accessibility is "trusted" while the desktop's
// accessibility bus is switched on: other applications expose their text only then. Screen
// capture needs no grant on X11.
class Permissions {
public:
    virtual ~Permissions() = default;
    // Never prompts.
    virtual bool isScreenRecordingGranted() = 0;
    virtual bool isAccessibilityTrusted() = 0;
    // The prompt for accessibility: switches the desktop's accessibility bus on. Applications
    // started before it expose their text only after they are started again.
    virtual void requestAccessibility() = 0;
};

// The desktop's session bus answers; every call is bounded by a short time-out.
std::shared_ptr<Permissions> makeDesktopPermissions();

}  // namespace zeto::permissions
