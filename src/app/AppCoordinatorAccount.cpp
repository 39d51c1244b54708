// The cloud account, network reachability and the update service. A build that names no auth
// backend has no account: nobody signs in, and the cloud voices and hosted recognition are not
// offered. Without an update feed there is no updater, so the menu has no update item.
#include <QTimer>
#include <QUrl>

#include "account/CloudAccount.h"
#include "account/CloudAccountState.h"
#include "account/CloudSessionService.h"
#include "account/ConnectivityMonitor.h"
#include "account/SupabaseAuthClient.h"
#include "app/AppCoordinator.h"
#include "app/UpdateService.h"
#include "foundation/ServiceEndpoints.h"
#include "platform/http/TimeoutTransport.h"
#include "platform/log/Log.h"
#include "platform/updates/SoftwareUpdater.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "player/TrayController.h"
#include "recognition/ProxyOCRRecognizer.h"

namespace zeto {

namespace {
constexpr int kHostedRecognitionTimeoutMs = 60000;
}  // namespace

std::shared_ptr<CloudAccountState> AppCoordinator::makeCloudState() {
    return std::make_shared<CloudAccountState>();
}

std::shared_ptr<ConnectivityProviding> AppCoordinator::makeConnectivity() {
    return environment_.connectivity ? environment_.connectivity
                                     : std::make_shared<AlwaysOnlineConnectivity>();
}

std::shared_ptr<CloudAccount> AppCoordinator::cloudAccount() {
    if (!cloudAccount_ && hasAuthBackend()) {
        auto session = std::make_shared<CloudSessionService>(
            SupabaseAuthClient{authBackendBaseURL(), authBackendAPIKey(), environment_.network},
            environment_.secrets);
        cloudAccount_ = std::make_shared<CloudAccount>(session, cloudState_, environment_.secrets);
    }
    return cloudAccount_;
}

std::optional<CloudTTSDependencies> AppCoordinator::cloudDependencies() {
    if (const std::shared_ptr<CloudAccount> account = cloudAccount())
        return accountCloudDependencies(account);
    return std::nullopt;
}

bool AppCoordinator::cloudSignedIn() const {
    return cloudState_->signedIn();
}

std::shared_ptr<ConnectivityProviding> AppCoordinator::connectivity() {
    return connectivity_;
}

std::shared_ptr<NetworkBoundRecognizer> AppCoordinator::makeHostedRecognizer() {
    const std::shared_ptr<CloudAccount> account = cloudAccount();
    if (!account || !cloudSignedIn())
        return nullptr;
    return std::make_shared<ProxyOCRRecognizer>(
        QStringLiteral("Premium OCR (cloud)"),
        ProxyOCRClient{
            proxyBaseURL(), accountTokenProvider(account),
            std::make_shared<TimeoutTransport>(environment_.network, kHostedRecognitionTimeoutMs)});
}

void AppCoordinator::observeCloudAccount() {
    QPointer<AppCoordinator> self(this);
    cloudObservation_ = cloudState_->observe([self](const CloudAccountState::Snapshot&) {
        if (self)
            self->updatePlaybackControls();
    });
}

// The browser's callback reaches us through a second launch; only the waiting sign-in's own
// callback is taken.
void AppCoordinator::deliverSignInCallback(const QUrl& callback) {
    if (!systemWebAuthenticationSession()->deliverCallback(callback))
        qCInfo(log::app(), "Sign-in callback ignored: no waiting sign-in asked for it.");
}

// A sign-in still waiting for the browser gives up: its worker would hold the quit for as long
// as the sign-in may wait.
void AppCoordinator::abandonWebSignIn() {
    if (systemWebAuthenticationSession()->isWaiting())
        systemWebAuthenticationSession()->cancelWaiting();
}

// On a later turn, so that start does not wait for the keyring's answer.
void AppCoordinator::restoreAccountOnLaunch() {
    QPointer<AppCoordinator> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        if (const std::shared_ptr<CloudAccount> account = self->cloudAccount())
            account->publishSessionState();
    });
}

UpdateService& AppCoordinator::updates() {
    if (!updates_)
        updates_ = std::make_unique<UpdateService>();
    return *updates_;
}

void AppCoordinator::installUpdateMenuHandler() {
    const bool hasUpdater = updates().controller() != nullptr;
    tray_->updatesItem->setVisible(hasUpdater);
    tray_->updatesItem->setEnabled(hasUpdater);
    if (!hasUpdater)
        return;
    QPointer<AppCoordinator> self(this);
    tray_->onCheckForUpdates = [self] {
        if (self)
            self->checkForUpdates();
    };
}

void AppCoordinator::checkForUpdates() {
    if (SoftwareUpdater* updater = updates().controller())
        updater->checkForUpdates();
}

}  // namespace zeto
