#pragma once
#include <functional>
#include <memory>

#include "app/ApplicationBundle.h"
#include "app/UpdateReminders.h"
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

}  // namespace zeto
