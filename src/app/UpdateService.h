#pragma once
#include <functional>
#include <memory>

#include "app/ApplicationBundle.h"
#include "app/UpdateReminders.h"
#include "mainwindow/SettingsModel.h"
#include "platform/updates/SoftwareUpdater.h"

namespace zeto {

// Connects the application to the update framework, only when its bundle names a feed. Without
// one (every build by default: the package manager updates this application) it has no updater
// and the update controls stay hidden.
class UpdateService {
public:
    using UpdaterStarter = std::function<std::unique_ptr<SoftwareUpdater>(
        const QString& feed, UpdaterUserDriver* driver, QString* error)>;

    explicit UpdateService(const ApplicationBundle& bundle = ApplicationBundle::main(),
                           UpdaterStarter start = startSoftwareUpdater);

    // The started updater, or none; fixed at construction.
    SoftwareUpdater* controller() const { return controller_.get(); }
    UpdateReminders& reminders() { return *reminders_; }

private:
    std::unique_ptr<UpdateReminders> reminders_;
    std::unique_ptr<SoftwareUpdater> controller_;
};

// What Settings may do with the service's updater: read and set its schedule, read its last
// check, and start a check. Installing is the updater's own dialogue, never done from here.
class UpdateServiceControls : public UpdateControlling {
public:
    // None without an updater: Settings then shows no update controls.
    static std::shared_ptr<UpdateControlling> of(UpdateService& service);

    explicit UpdateServiceControls(SoftwareUpdater& updater) : updater_(updater) {}
    bool automaticallyChecksForUpdates() const override {
        return updater_.automaticallyChecksForUpdates();
    }
    void setAutomaticallyChecksForUpdates(bool on) override {
        updater_.setAutomaticallyChecksForUpdates(on);
    }
    std::optional<QDateTime> lastUpdateCheckDate() const override {
        return updater_.lastUpdateCheckDate();
    }
    void checkForUpdates() override { updater_.checkForUpdates(); }

private:
    SoftwareUpdater& updater_;
};

}  // namespace zeto
