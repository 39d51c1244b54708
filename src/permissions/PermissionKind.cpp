/*
 * Turns a permission kind into localised user-facing text, with the settings instruction built
 * around the same display name that is shown elsewhere.
 */
#include "permissions/PermissionKind.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"

namespace zeto::PermissionKinds {

QString displayName(PermissionKind kind) {
    return localizedString(kind == PermissionKind::screenRecording
                               ? QStringLiteral("Screen Recording")
                               : QStringLiteral("Accessibility"));
}

QString settingsInstruction(PermissionKind kind) {
    const QString text =
        kind == PermissionKind::accessibility
            ? QStringLiteral(
                  "In the desktop's settings, open %@ and switch on assistive "
                  "technologies.")
            : QStringLiteral("In the desktop's settings, open %@ and switch on ZetoReader.");
    // The template is localised while %@ is still in it, so the lookup key stays constant; the
    // name, localised separately, goes in afterwards.
    return formatted(localizedString(text), {displayName(kind)});
}

}  // namespace zeto::PermissionKinds
