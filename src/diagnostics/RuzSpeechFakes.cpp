#include "diagnostics/RuzSpeechFakes.h"

namespace zeto::RuzSelfTest {

FakeRouter makeFakeRouter(bool online) {
    FakeRouter router{std::make_shared<FakeTTS>(), std::make_shared<FakeTTS>(), nullptr};
    auto always = [](const AppSettings&) { return true; };
    auto registry = std::make_shared<TTSEngineRegistry>(
        TTSProviderDescriptor{TTSEngineKind::apple, router.onDevice, false, always},
        QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, router.cloud, true, always}});
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    router.engine = std::make_shared<RoutingTTSEngine>(
        registry, [settings] { return settings; }, std::make_shared<FakeConnectivity>(online),
        false);
    return router;
}

}  // namespace zeto::RuzSelfTest
