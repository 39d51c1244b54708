#pragma once
#include <functional>
#include <memory>

#include "permissions/PermissionKind.h"

namespace zeto {

namespace permissions {
class Permissions;
}

// How the wizard asks the desktop for the two grants, and what the permissions step may do about
// them. Every member may be empty: a missing probe reads as not granted, a missing action does
// nothing.
struct SetupPermissions {
    std::function<bool()> isScreenRecordingGranted;
    std::function<bool()> isAccessibilityGranted;
    // Switches accessibility on, where the desktop lets the application do it.
    std::function<void()> requestAccessibility;
    // Opens the desktop's own settings for a kind; false when there is nothing to open.
    std::function<bool(PermissionKind)> openSettings;
    // Starts the application again (the relaunch helper) and quits this instance.
    std::function<void()> relaunch;

    bool screenRecordingGranted() const {
        return isScreenRecordingGranted && isScreenRecordingGranted();
    }
    bool accessibilityGranted() const { return isAccessibilityGranted && isAccessibilityGranted(); }
    bool granted(PermissionKind kind) const {
        return kind == PermissionKind::screenRecording ? screenRecordingGranted()
                                                       : accessibilityGranted();
    }

    // The probes and the switch of the desktop's permissions, with its settings programs.
    static SetupPermissions desktop(std::shared_ptr<permissions::Permissions> permissions,
                                    std::function<void()> relaunch);
};

}  // namespace zeto
