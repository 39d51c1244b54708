// The setup wizard and the ready card.
#include <QPointer>
#include <QWidget>

#include "app/AppCoordinator.h"
#include "app/LaunchMode.h"
#include "foundation/Localization.h"
#include "platform/permissions/Permissions.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "setup/SetupStateStore.h"
#include "telemetry/TelemetryService.h"
#include "windows/FloatingPanelHost.h"

namespace zeto {

namespace {

// The four main shortcuts, the one-time usage notice when it is due, and Open Settings….
void showReadyCard(ReadyHUD& card, const AppSettings& settings, bool withNotice,
                   std::function<void()> openSettings) {
    // Stays empty when no notice is due, so the card is handed "no notice" rather than an empty
    // text.
    std::optional<QString> notice;
    if (withNotice)
        notice = localizedString(QStringLiteral(
            "ZetoReader sends usage statistics and crash reports, linked to your account when "
            "you're signed in. They never include what is on your screen, any recognized or "
            "document text, any image, or any file name or path. You can switch this off at any "
            "time in Settings ▸ About & privacy."));
    card.show(settings.fullScreenHotkey.displayString(), settings.regionHotkey.displayString(),
              settings.translateHotkey.displayString(), settings.pauseHotkey.displayString(),
              notice, std::move(openSettings));
}

}  // namespace

// Runs without a coordinator: AppDelegate calls it before one is built, so everything it needs
// comes from the basics. A result with a null card means nothing was shown, and the caller tests
// for that.
AppCoordinator::LaunchReadyCard AppCoordinator::showReadyCardAtLaunch(
    const LaunchBasics& basics, std::function<void()> openSettings) {
    if (!basics.defaults || !basics.permissions)
        return {};
    // The launch rule the setup launcher applies first; applied again there, it changes nothing.
    SetupStateStore state(*basics.defaults);
    // Has to come before needsSetup() below, which asks the same state object this rule works on.
    applySetupLaunchRule(state, SettingsStore::hasSavedSettings(*basics.defaults));
    if (state.needsSetup() || !basics.permissions->isScreenRecordingGranted())
        return {};
    const AppSettings settings = SettingsStore::load(*basics.defaults);
    LaunchReadyCard shown;
    // Asked through the static form, since no telemetry service exists yet. The answer is only
    // passed back here; showFirstScreen() records the notice as shown once the coordinator runs.
    shown.withNotice = TelemetryService::needsDisclosure(*basics.defaults, launchedForDiagnostics(),
                                                         settings.telemetryEnabled);
    shown.card = std::make_unique<ReadyHUD>();
    // Told to assistive technology once the coordinator has set up the desktop's accessibility.
    shown.card->holdAnnouncement();
    // The hold above must precede this call, or the card could be announced too early;
    // announceHeld() in showFirstScreen() is its counterpart.
    showReadyCard(*shown.card, settings, shown.withNotice, std::move(openSettings));
    return shown;
}

std::unique_ptr<SetupLauncher> AppCoordinator::makeSetupLauncher() {
    SetupEnvironment env;
    env.account = cloudAccount();  // none when the build has no account service
    env.settings = settingsStore_.get();
    env.permissions = SetupPermissions::desktop(environment_.permissions, environment_.relaunch);
    env.audioOutput = environment_.audioOutput;
    // The callbacks below are stored in the launcher and may fire late, so they go through a
    // guarded pointer and do nothing once the coordinator is gone.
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

// Picks one first screen, in order: the card already shown at launch, the setup wizard, the
// permission onboarding, the ready card.
void AppCoordinator::showFirstScreen() {
    // Two questions in one value: whether it is set says the launch showed a card, and its content
    // says whether that card carried the notice. Set to false, the card is announced but no
    // disclosure is recorded.
    if (launchCardNotice_) {
        // The launch showed the ready card already, from the same defaults.
        setup().readyCard().announceHeld();
        if (*launchCardNotice_)
            recordTelemetryDisclosureShown();
        return;
    }
    // When setup takes the screen, the onboarding or the ready card follows later through
    // setupFinished().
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
    // Read once, so both decisions below rest on the same answer. A first run without the
    // permission gets the onboarding only, not the main window.
    const bool screenGranted = environment_.permissions->isScreenRecordingGranted();
    if (!screenGranted)
        showPermissionOnboarding();
    else
        showReadyHUD();
    if (firstRun && screenGranted)
        showMainWindow(QStringLiteral("home"));
}

// Reads setup_ directly and accepts null at each step. The empty rectangle it then returns
// intersects nothing, so showStoredFileNotice() leaves its window where it is.
QRect AppCoordinator::readyCardFrame() const {
    const FloatingPanelHost* card = setup_ ? setup_->readyCard().host() : nullptr;
    const QWidget* panel = card ? card->panel() : nullptr;
    return panel && panel->isVisible() ? panel->frameGeometry() : QRect();
}

void AppCoordinator::showReadyHUD() {
    // Asked before the card is shown and recorded after it, so the same answer decides both the
    // text and the mark.
    const bool withNotice = telemetry().needsDisclosure();
    QPointer<AppCoordinator> self(this);
    showReadyCard(setup().readyCard(), settingsStore_->settings(), withNotice, [self] {
        if (self)
            self->openSettings();
    });
    if (withNotice)
        recordTelemetryDisclosureShown();
}

bool AppCoordinator::runSetupTryItDemo() {
    // False when there is no launcher yet; none is made for the demo.
    return setup_ && setup_->runTryItDemo();
}

}  // namespace zeto
