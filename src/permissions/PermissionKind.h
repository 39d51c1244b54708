#pragma once
#include <QString>
#include <QUrl>

namespace zeto {

// The two grants the application asks the desktop for.
enum class PermissionKind { screenRecording, accessibility };

namespace PermissionKinds {
// The privacy-page address each kind names. This desktop has no such pages; the addresses stay as
// the kinds' identifiers, and the desktop's own settings are opened by program instead.
QUrl settingsURL(PermissionKind kind);
// "Screen Recording" or "Accessibility", localised.
QString displayName(PermissionKind kind);
// Where in the desktop's settings the kind is granted, localised. No Linux desktop lists
// applications there: accessibility is its switch for assistive technologies.
QString settingsInstruction(PermissionKind kind);
}  // namespace PermissionKinds

}  // namespace zeto
