#pragma once
#include <QString>

namespace zeto {

// The two grants the application asks the desktop for.
enum class PermissionKind { screenRecording, accessibility };

namespace PermissionKinds {
// "Screen Recording" or "Accessibility", localised.
QString displayName(PermissionKind kind);
// Where in the desktop's settings the kind is granted, localised. No Linux desktop lists
// applications there: accessibility is its switch for assistive technologies.
QString settingsInstruction(PermissionKind kind);
}  // namespace PermissionKinds

}  // namespace zeto
