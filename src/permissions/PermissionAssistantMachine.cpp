/*
 * Decides from successive readings how far the grant has come; it keeps no clock of its own, so
 * the caller passes `now` from the same clock as startedAt. A finished phase no longer changes
 * through step().
 */
#include "permissions/PermissionAssistantMachine.h"

namespace zeto {

PermissionAssistantMachine::Phase PermissionAssistantMachine::step(bool granted, bool liveSignal,
                                                                   bool settingsVisible,
                                                                   double now) {
    switch (phase.stage) {
        case Stage::finished:
            return phase;
        // From here only time counts: a grant seen at 10.0 finishes at the first step from 11.6
        // on.
        case Stage::granted:
            if (grantedAt && now - *grantedAt >= grantShownSeconds)
                phase = Phase::finished(Outcome::granted);
            return phase;
        case Stage::waiting:
        case Stage::needsRestart:
            // Checked first, so a grant wins over a closed window or a timeout in the same step.
            if (granted) {
                grantedAt = now;
                phase = {Stage::granted, std::nullopt};
                return phase;
            }
            break;
    }
    // needsRestart is not undone when the signal goes away, but a grant, closed settings or the
    // timeout can still follow it.
    if (liveSignal && !liveSignalAtStart)
        phase = {Stage::needsRestart, std::nullopt};
    if (settingsVisible) {
        settingsSeen = true;
        settingsGoneSince.reset();
    } else if (settingsSeen) {
        // Absence counts only once the window has been seen, and its return restarts the count:
        // gone at 20.0 and back at 21.5 does not finish, gone again at 30.0 finishes from 32.0.
        if (!settingsGoneSince)
            settingsGoneSince = now;
        if (now - *settingsGoneSince >= settingsGraceSeconds) {
            phase = Phase::finished(Outcome::settingsClosed);
            return phase;
        }
    }
    if (now - startedAt >= timeoutSeconds)
        phase = Phase::finished(Outcome::timedOut);
    return phase;
}

void PermissionAssistantMachine::cancel() {
    phase = Phase::finished(Outcome::cancelled);
}

}  // namespace zeto
