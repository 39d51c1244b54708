#pragma once
#include <optional>

namespace zeto {

// The assistant's progress while the user grants a permission: waiting, a grant shown for a
// moment, an offer to restart when the grant only shows after one, then finished with how it
// ended. Times are seconds on any steady clock.
struct PermissionAssistantMachine {
    enum class Outcome { granted, cancelled, settingsClosed, timedOut };
    enum class Stage { finished, waiting, needsRestart, granted };
    struct Phase {
        Stage stage = Stage::waiting;
        std::optional<Outcome> outcome;  // finished only
        static Phase finished(Outcome outcome) { return {Stage::finished, outcome}; }
        bool operator==(const Phase&) const = default;
    };

    static constexpr double grantShownSeconds = 1.6;
    static constexpr double settingsGraceSeconds = 2.0;
    static constexpr double timeoutSeconds = 300;

    Phase phase;
    double startedAt = 0;
    bool liveSignalAtStart = false;
    std::optional<double> grantedAt;
    bool settingsSeen = false;
    std::optional<double> settingsGoneSince;

    PermissionAssistantMachine() = default;
    PermissionAssistantMachine(double startedAt, bool liveSignalAtStart)
        : startedAt(startedAt), liveSignalAtStart(liveSignalAtStart) {}

    // One probe: whether the permission is granted, whether its live signal is on and whether the
    // desktop settings' window is on screen.
    Phase step(bool granted, bool liveSignal, bool settingsVisible, double now);
    void cancel();
    bool isFinished() const { return phase.stage == Stage::finished; }
};

}  // namespace zeto
