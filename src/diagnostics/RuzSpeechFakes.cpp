/*
 * Builds a routing engine over two counting fakes and returns all three, so that a caller can
 * drive the engine and then read which fake spoke.
 */
#include "diagnostics/RuzSpeechFakes.h"

#include "diagnostics/RuzSharedFakes.h"

namespace zeto::RuzSelfTest {

FakeRouter makeFakeRouter(bool online) {
    // engine stays null until the registry, which needs both fakes, exists.
    FakeRouter router{std::make_shared<FakeTTS>(), std::make_shared<FakeTTS>(), nullptr};
    auto registry = std::make_shared<TTSEngineRegistry>(
        TTSProviderDescriptor{TTSEngineKind::onDevice, router.onDevice, false, alwaysTrue},
        QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, router.cloud, true, alwaysTrue}});
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    router.engine = std::make_shared<RoutingTTSEngine>(
        registry, [settings] { return settings; }, std::make_shared<FakeConnectivity>(online),
        false);
    return router;
}

}  // namespace zeto::RuzSelfTest
