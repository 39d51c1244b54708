#pragma once
#include <QString>
#include <functional>

#include "platform/updates/SoftwareUpdater.h"

namespace zeto {

// Makes the update framework's scheduled reminders visible for an application that normally
// shows no window in the task bar: regular while an update is shown, badged when the user did not
// ask. What "regular" and the badge are on this desktop is the owner's (see `Presence`).
class UpdateReminders : public UpdaterUserDriver {
public:
    struct Presence {
        std::function<void(bool regular)> setRegularApplication;
        std::function<void(const QString& label)> setBadgeLabel;  // empty: no badge
        std::function<void()> requestInformationalAttention;
    };

    UpdateReminders() = default;
    void setPresence(Presence presence) { presence_ = std::move(presence); }

    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    void willPresentUpdate(bool userInitiated) override;
    void didGiveUserAttentionToUpdate() override;
    void willFinishUpdateSession() override;

private:
    Presence presence_;
};

}  // namespace zeto
