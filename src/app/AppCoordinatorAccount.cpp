// The cloud account, network reachability and the update service. The account's coordinator
// wiring is a seam until it is built: nobody is signed in, so the cloud voices and hosted
// recognition are not offered; the network counts as reachable; there is no updater, so the menu
// has no update item. A browser's sign-in callback is handed to the waiting sign-in already.
#include <QUrl>

#include "app/AppCoordinator.h"
#include "platform/log/Log.h"
#include "platform/webauth/WebAuthenticationSession.h"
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

void AppCoordinator::observeCloudAccount() {
    // A browser's sign-in callback reaches us through a second launch; the waiting sign-in
    // takes it.
    if (!environment_.instanceBus)
        return;
    environment_.instanceBus->observeURLs([](const QString& url) {
        qCInfo(log::app(), "Sign-in callback received from a second launch.");
        if (!systemWebAuthenticationSession()->deliverCallback(QUrl(url)))
            qCInfo(log::app(), "No sign-in is waiting for that callback; ignored.");
    });
}

void AppCoordinator::restoreAccountOnLaunch() {}

void AppCoordinator::installUpdateMenuHandler() {
    menuBar_->updatesItem->setVisible(false);
}

void AppCoordinator::checkForUpdates() {}

}  // namespace zeto
