/*
 * Assembles the real desktop services the coordinator runs on, in two stages. The defaults and
 * permissions come first, so the launch can choose its first screen, and are then passed in and
 * reused while the rest is built around them. Later actions, such as ending or relaunching, are
 * stored as functions and run only when called.
 */
#include "app/CoordinatorEnvironment.h"

#include "account/ConnectivityMonitor.h"
#include "foundation/SecretStore.h"
#include "foundation/Subprocess.h"
#include "library/import/ImportBudget.h"

#include "app/SingleInstance.h"
#include "platform/accessibility/AccessibilityBus.h"
#include "platform/announce/Announcer.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/http/HttpTransport.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/permissions/Permissions.h"
#include "platform/process/ApplicationTermination.h"
#include "platform/x11/linux/XcbDesktop.h"

namespace zeto {

LaunchBasics makeDesktopLaunchBasics() {
    return LaunchBasics{makeStandardDefaults(), permissions::makeDesktopPermissions()};
}

CoordinatorEnvironment makeDesktopEnvironment(LaunchBasics basics) {
    CoordinatorEnvironment environment;
    // Reusing the object from the first stage keeps the launch and the coordinator on the same
    // defaults; a new one is made only when none was passed, as with the default argument.
    environment.defaults = basics.defaults ? std::move(basics.defaults) : makeStandardDefaults();
    environment.settingsSetAsideCopy = standardDefaultsSetAsideCopy();
    environment.hotKeys = hotkeys::makeX11GlobalHotKeys();
    environment.installTrayIcon = true;
    environment.permissions =
        basics.permissions ? std::move(basics.permissions) : permissions::makeDesktopPermissions();
    environment.accessibility = accessibility::makeDesktopAccessibilityBus();
    // One object serves as clipboard, key synthesizer and front application, and lives until the
    // last of its shared owners lets go.
    auto desktop = std::make_shared<x11::XcbDesktop>();
    environment.clipboard = desktop;
    environment.keys = desktop;
    environment.frontApplication = desktop;
    environment.instanceBus =
        makeSessionInstanceBus(activateExistingNotificationName(), singleInstanceLockURL());
    environment.network = makeNetworkHttpTransport();
    environment.secrets = std::make_shared<KeychainSecretStore>();
    environment.connectivity = std::make_shared<ConnectivityMonitor>();
    environment.makeAnnouncer = [] { return announce::makeAccessibilityAnnouncer(); };
    environment.terminate = terminateApplication;
    environment.relaunch = relaunchApplication;
    environment.abandonRunningWork = abandonImportsAndOutsidePrograms;
    return environment;
}

void abandonImportsAndOutsidePrograms() {
    ImportBudget::abandonAll();
    Subprocess::abandonAll();
}

}  // namespace zeto
