#pragma once
#include <functional>
#include <memory>

#include "foundation/AppSettings.h"
#include "foundation/TTSEngineKind.h"
#include "speech/TTSEngine.h"

namespace zeto {

// One engine of the registry: which settings choice it serves, whether it needs the network and
// whether it can serve a read under given settings. Copies share the engine.
struct TTSProviderDescriptor {
    TTSEngineKind kind = TTSEngineKind::onDevice;
    std::shared_ptr<TTSEngine> engine;
    bool requiresNetwork = false;
    std::function<bool(const AppSettings&)> isConfigured;
};

}  // namespace zeto
