/*
 * Stands in for the desktop's grants with plain fields: a prompt is only counted and leaves
 * `accessibility` as it is, until the field itself is set.
 */
#pragma once
#include "platform/permissions/Permissions.h"

namespace zeto::permissions {

// Grants the test sets; counts the prompts.
class FakePermissions final : public Permissions {
public:
    bool screenRecording = true;
    bool accessibility = true;
    int accessibilityPrompts = 0;

    bool isScreenRecordingGranted() override { return screenRecording; }
    bool isAccessibilityTrusted() override { return accessibility; }
    void requestAccessibility() override { ++accessibilityPrompts; }
};

}  // namespace zeto::permissions
