// The setup wizard and the ready card. Seams until they are built: setup counts as completed, so
// the first screen is the ready card, which is not shown yet either; the read-text hot key never
// finds the wizard's finishing step.
#include "app/AppCoordinator.h"
#include "platform/permissions/Permissions.h"

namespace zeto {

void AppCoordinator::showFirstScreen() {
    const bool setupCompleted = true;
    if (!setupCompleted)
        showSetup(/*canCancel=*/false);
    else if (!environment_.permissions->isScreenRecordingGranted())
        showPermissionOnboarding();
    else
        showReadyHUD();
}

void AppCoordinator::showSetup(bool) {}

void AppCoordinator::showReadyHUD() {}

bool AppCoordinator::runSetupTryItDemo() {
    return false;
}

}  // namespace zeto
