// The permission onboarding window: asked for by a read that finds screen capture missing, and at
// start-up or after setup in that case (X11 lets every client read the screen, so it is rare here).
#include <QPointer>

#include "app/AppCoordinator.h"
#include "permissions/DesktopSettings.h"
#include "permissions/OnboardingWindowController.h"
#include "platform/permissions/Permissions.h"
#include "setup/SetupLauncher.h"
#include "setup/SetupWindowController.h"

namespace zeto {

void AppCoordinator::showPermissionOnboarding() {
    // The wizard has a permissions page of its own.
    if (SetupWindowController* wizard = setup().window();
        wizard && wizard->window() && wizard->window()->isVisible())
        return;
    if (!onboarding_) {
        QPointer<AppCoordinator> self(this);
        OnboardingWindowController::Actions actions;
        actions.isScreenRecordingGranted = [permissions = environment_.permissions] {
            return permissions->isScreenRecordingGranted();
        };
        actions.openSettings = [] {
            return DesktopSettings::open(PermissionKind::screenRecording);
        };
        actions.quit = [self] {
            if (self)
                self->quit();
        };
        onboarding_ = std::make_unique<OnboardingWindowController>(std::move(actions));
        onboarding_->onGranted = [self] {
            if (self)
                self->onboardingGranted();
        };
    }
    onboarding_->present();
    // The window shows the telemetry notice.
    recordTelemetryDisclosureShown();
}

void AppCoordinator::onboardingGranted() {
    // Still on the stack of its own button: it goes once that unwinds.
    if (onboarding_)
        onboarding_.release()->deleteLater();
    showReadyHUD();
}

}  // namespace zeto
