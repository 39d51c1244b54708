#include "setup/SetupEnvironment.h"

#include "account/CloudAccount.h"
#include "setup/SetupStateStore.h"

namespace zeto {

SetupRouteFlags SetupEnvironment::routeFlags() const {
    SetupRouteFlags flags;
    flags.signedIn = account && account->state()->signedIn();
    flags.completedBefore = setupState && setupState->state().completedVersion.has_value();
    // Without an account no cloud voice can read: neither they nor the choice of engine is offered.
    flags.showsCloudVoices = hasAccountService();
    flags.showsEngine = hasAccountService();
    return flags;
}

}  // namespace zeto
