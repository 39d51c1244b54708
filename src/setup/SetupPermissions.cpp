/*
 * Fills the wizard's permission callbacks with calls to the desktop's own services.
 */
#include "setup/SetupPermissions.h"

#include "permissions/DesktopSettings.h"
#include "platform/permissions/Permissions.h"

namespace zeto {

SetupPermissions SetupPermissions::desktop(std::shared_ptr<permissions::Permissions> permissions,
                                           std::function<void()> relaunch) {
    SetupPermissions out;
    // Each lambda holds its own shared reference, which keeps the object alive as long as the
    // callbacks; it is dereferenced unchecked, so `permissions` must not be null.
    out.isScreenRecordingGranted = [permissions] {
        return permissions->isScreenRecordingGranted();
    };
    out.isAccessibilityGranted = [permissions] { return permissions->isAccessibilityTrusted(); };
    out.requestAccessibility = [permissions] { permissions->requestAccessibility(); };
    out.openSettings = [](PermissionKind kind) { return DesktopSettings::open(kind); };
    out.relaunch = std::move(relaunch);
    return out;
}

}  // namespace zeto
