#pragma once
#include <QString>
#include <optional>

#include "setup/SetupStep.h"

namespace zeto {

// The wizard's memory: whether setup was completed (and at which version, or "pre-setup"),
// which step to reopen after a relaunch, and whether the window was ever opened.
struct SetupState {
    std::optional<QString> completedVersion;
    std::optional<SetupStep> resumeStep;
    bool hasStarted = false;
    bool operator==(const SetupState&) const = default;
};

}  // namespace zeto
