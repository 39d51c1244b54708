#pragma once
#include <QString>

#include "setup/SetupState.h"

namespace zeto {

class Defaults;

// Keeps SetupState in memory and in three user-default keys; every change is written in the same
// call, and the defaults are read only when the store is made. Main thread only.
class SetupStateStore {
public:
    static constexpr const char* completedVersionKey = "setupCompletedVersion";
    static constexpr const char* resumeStepKey = "setupResumeStep";
    static constexpr const char* startedKey = "setupStarted";
    static constexpr const char* preSetupVersion = "pre-setup";

    // The defaults must outlive the store.
    explicit SetupStateStore(Defaults& defaults);

    const SetupState& state() const { return state_; }
    Defaults& defaults() const { return defaults_; }

    void markCompleted(const QString& version);
    void markStarted();
    void saveResumeStep(SetupStep step);
    void clearResumeStep();

    // Setup was never completed, or a step waits to be resumed.
    bool needsSetup() const;
    // An installation that never saw the wizard (not completed, never started) is recorded as
    // completed "pre-setup"; anything else is left as it is.
    void migratePreSetupInstall();

private:
    Defaults& defaults_;
    SetupState state_;
};

// The launch rule: the wizard opens unless setup was completed with no step to resume; before
// that, an installation used before the wizard existed (it has saved settings) and never shown
// the wizard is recorded as pre-setup. Granted permissions are no evidence of that here: every
// client of an X server may read the screen, so a fresh install would never see the wizard.
void applySetupLaunchRule(SetupStateStore& store, bool hasSavedSettings);

}  // namespace zeto
