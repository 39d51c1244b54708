#include "permissions/PermissionKind.h"

#include "foundation/Localization.h"

namespace zeto::PermissionKinds {

QUrl settingsURL(PermissionKind kind) {
    switch (kind) {
        case PermissionKind::screenRecording:
            return QUrl(QStringLiteral(
                "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
        case PermissionKind::accessibility:
            return QUrl(QStringLiteral(
                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"));
    }
    return {};
}

QString displayName(PermissionKind kind) {
    return localizedString(kind == PermissionKind::screenRecording
                               ? QStringLiteral("Screen Recording")
                               : QStringLiteral("Accessibility"));
}

}  // namespace zeto::PermissionKinds
