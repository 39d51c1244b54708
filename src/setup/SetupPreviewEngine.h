#pragma once
#include <memory>

#include "platform/audio/AudioOutput.h"

namespace zeto {

class RoutingTTSEngine;
class SettingsStore;

// A routing engine over a new on-device engine of its own (never the application's reading
// engine), reading the store's current settings: what the wizard's pages preview and demonstrate
// with. No network, always online.
std::shared_ptr<RoutingTTSEngine> makeSetupPreviewEngine(SettingsStore* store,
                                                         AudioOutputKind output);

}  // namespace zeto
