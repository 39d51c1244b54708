#include "setup/SetupEnvironment.h"

#include "account/CloudAccount.h"
#include "foundation/SettingsStore.h"
#include "setup/SetupStateStore.h"

namespace zeto {

SetupRouteFlags SetupEnvironment::routeFlags() const {
    SetupRouteFlags flags;
    flags.signedIn = account && account->state()->signedIn();
    flags.completedBefore = setupState && setupState->state().completedVersion.has_value();
    flags.showsCloudVoices = hasAccountService();
    flags.showsEngine =
        hasAccountService() || (settings && settings->settings().ttsEngine != TTSEngineKind::apple);
    return flags;
}

}  // namespace zeto
