#pragma once
#include "platform/updates/SoftwareUpdater.h"

namespace zeto {

// An updater that starts and lets a test play the framework's side of an update.
class ScriptedSoftwareUpdater : public SoftwareUpdater {
public:
    explicit ScriptedSoftwareUpdater(UpdaterUserDriver* driver) : driver_(driver) {}
    void checkForUpdates() override { ++userChecks; }
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }

    // A found update shown, then the dialogue ended.
    void presentUpdate(bool userInitiated) { driver_->willPresentUpdate(userInitiated); }
    void giveAttention() { driver_->didGiveUserAttentionToUpdate(); }
    void finishSession() { driver_->willFinishUpdateSession(); }

    int userChecks = 0;
    bool automatic = true;
    std::optional<QDateTime> lastCheck;

private:
    UpdaterUserDriver* driver_;
};

}  // namespace zeto
