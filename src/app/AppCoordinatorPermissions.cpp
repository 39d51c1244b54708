// The permission onboarding window. Seam until it is built: a read that finds Screen Recording
// missing opens nothing (X11 grants it to every client, so that does not happen here).
#include "app/AppCoordinator.h"

namespace zeto {

void AppCoordinator::showPermissionOnboarding() {}

void AppCoordinator::onboardingGranted() {
    showReadyHUD();
}

}  // namespace zeto
