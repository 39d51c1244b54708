#pragma once
#include <functional>
#include <memory>

#include "platform/audio/AudioOutput.h"
#include "setup/SetupPermissions.h"
#include "setup/SetupRouteFlags.h"

namespace zeto {

class CloudAccount;
class SettingsStore;
class SetupStateStore;
class UrlOpener;

// What every step model is given. The stores outlive the wizard.
struct SetupEnvironment {
    // None when the application has no account service.
    std::shared_ptr<CloudAccount> account;
    SettingsStore* settings = nullptr;
    SetupStateStore* setupState = nullptr;
    SetupPermissions permissions;
    // True only in offscreen renders of the pages.
    bool isSnapshot = false;
    // Where the pages' previews play.
    AudioOutputKind audioOutput = AudioOutputKind::automatic;
    // Opens the website's pages; none: the desktop's browser.
    std::shared_ptr<UrlOpener> urlOpener;
    // Quits the application (a wizard at start-up that is not cancelled); none: the event loop
    // ends.
    std::function<void()> quitApplication;

    bool hasAccountService() const { return account != nullptr; }
    // Computed at the moment of the call.
    SetupRouteFlags routeFlags() const;
};

}  // namespace zeto
