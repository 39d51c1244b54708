/*
 * Assembles a speech engine for the setup from a single on-device provider and an empty list of
 * further providers, routed by the store's settings.
 */
#include "setup/SetupPreviewEngine.h"

#include "foundation/SettingsStore.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/ConnectivityProviding.h"
#include "speech/OnDeviceTTSEngine.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngineRegistry.h"

namespace zeto {

std::shared_ptr<RoutingTTSEngine> makeSetupPreviewEngine(SettingsStore* store,
                                                         AudioOutputKind output) {
    TTSProviderDescriptor onDevice;
    onDevice.kind = TTSEngineKind::onDevice;
    onDevice.engine = std::make_shared<OnDeviceTTSEngine>(makeSpeechSynthesizer(output));
    onDevice.requiresNetwork = false;
    onDevice.isConfigured = [](const AppSettings&) { return true; };
    // The settings are fetched through the raw store pointer whenever the engine asks, so a
    // changed voice applies without a rebuild, and the store must outlive the engine.
    return std::make_shared<RoutingTTSEngine>(
        std::make_shared<TTSEngineRegistry>(onDevice, QList<TTSProviderDescriptor>{}),
        [store] { return store->settings(); }, std::make_shared<AlwaysOnlineConnectivity>(), false);
}

}  // namespace zeto
