// The main window and the settings window. Seams until they are built: opening either does
// nothing, so the menu's Library, Home and Settings items and the player's Settings button have
// no window to show yet.
#include "app/AppCoordinator.h"

namespace zeto {

void AppCoordinator::openSettings() {}

void AppCoordinator::showMainWindow(const std::optional<QString>&) {}

void AppCoordinator::openLibraryWindow() {
    showMainWindow(QStringLiteral("library"));
}

void AppCoordinator::openHomeWindow() {
    showMainWindow(QStringLiteral("home"));
}

}  // namespace zeto
