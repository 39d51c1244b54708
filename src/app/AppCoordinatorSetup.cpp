// The setup wizard and the ready card.
#include <QPointer>
#include <QWidget>

#include "app/AppCoordinator.h"
#include "foundation/Localization.h"
#include "platform/permissions/Permissions.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "telemetry/TelemetryService.h"
#include "windows/FloatingPanelHost.h"

namespace zeto {

std::unique_ptr<SetupLauncher> AppCoordinator::makeSetupLauncher() {
    SetupEnvironment env;
    env.account = cloudAccount();  // none when the build has no account service
    env.settings = settingsStore_.get();
    env.permissions = SetupPermissions::desktop(environment_.permissions, environment_.relaunch);
    env.audioOutput = environment_.audioOutput;
    QPointer<AppCoordinator> self(this);
    env.quitApplication = [self] {
        if (self)
            self->quit();
    };
    auto launcher = std::make_unique<SetupLauncher>(*environment_.defaults, std::move(env));
    launcher->onFinished = [self](bool, bool firstRun) {
        if (self)
            self->setupFinished(firstRun);
    };
    return launcher;
}

void AppCoordinator::showFirstScreen() {
    if (setup().showAtLaunchIfNeeded())
        return;
    if (!environment_.permissions->isScreenRecordingGranted())
        showPermissionOnboarding();
    else
        showReadyHUD();
}

void AppCoordinator::showSetup(bool canCancel) {
    setup().show(canCancel);
}

void AppCoordinator::setupFinished(bool firstRun) {
    const bool screenGranted = environment_.permissions->isScreenRecordingGranted();
    if (!screenGranted)
        showPermissionOnboarding();
    else
        showReadyHUD();
    if (firstRun && screenGranted)
        showMainWindow(QStringLiteral("home"));
}

QRect AppCoordinator::readyCardFrame() const {
    const FloatingPanelHost* card = setup_ ? setup_->readyCard().host() : nullptr;
    const QWidget* panel = card ? card->panel() : nullptr;
    return panel && panel->isVisible() ? panel->frameGeometry() : QRect();
}

void AppCoordinator::showReadyHUD() {
    TelemetryService& service = telemetry();
    std::optional<QString> notice;
    if (service.needsDisclosure())
        notice = localizedString(QStringLiteral(
            "ZetoReader sends usage statistics and crash reports, linked to your account when "
            "you're signed in. They never include what is on your screen, any recognized or "
            "document text, any image, or any file name or path. You can switch this off at any "
            "time in Settings ▸ About & privacy."));
    const AppSettings& settings = settingsStore_->settings();
    QPointer<AppCoordinator> self(this);
    setup().readyCard().show(settings.fullScreenHotkey.displayString(),
                             settings.regionHotkey.displayString(),
                             settings.translateHotkey.displayString(),
                             settings.pauseHotkey.displayString(), notice, [self] {
                                 if (self)
                                     self->openSettings();
                             });
    if (notice)
        recordTelemetryDisclosureShown();
}

bool AppCoordinator::runSetupTryItDemo() {
    return setup_ && setup_->runTryItDemo();
}

}  // namespace zeto
