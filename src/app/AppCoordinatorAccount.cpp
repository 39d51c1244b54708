// The cloud account, network reachability and the update service. Seams until they are built:
// nobody is signed in, so the cloud voices and hosted recognition are not offered; the network
// counts as reachable; there is no updater, so the menu has no update item.
#include "app/AppCoordinator.h"
#include "player/MenuBarController.h"
#include "speech/ConnectivityProviding.h"

namespace zeto {

std::optional<CloudTTSDependencies> AppCoordinator::cloudDependencies() {
    return CloudTTSDependencies{[]() -> QString { return {}; }, [] { return false; }};
}

bool AppCoordinator::cloudSignedIn() const {
    return false;
}

std::shared_ptr<ConnectivityProviding> AppCoordinator::connectivity() {
    static const auto online = std::make_shared<AlwaysOnlineConnectivity>();
    return online;
}

void AppCoordinator::observeCloudAccount() {}

void AppCoordinator::restoreAccountOnLaunch() {}

void AppCoordinator::installUpdateMenuHandler() {
    menuBar_->updatesItem->setVisible(false);
}

void AppCoordinator::checkForUpdates() {}

}  // namespace zeto
