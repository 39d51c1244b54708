/*
 * Builds the speech engines and ties them to the settings and the sign-in state. Both are held as
 * functions and asked again when a voice or a provider is chosen, so a change needs no new engine.
 * The registry gets its on-device engine in every case, while the cloud engines exist only when
 * their dependencies are given.
 */
#include "speech/TTSEngineFactory.h"

#include "platform/speech/SpeechSynthesizer.h"
#include "speech/OnDeviceTTSEngine.h"
#include "speech/PremiumVoiceCatalog.h"

namespace zeto {

QString settingsVoice(const AppSettings& settings, ProxyTTSTier tier, TextScript script) {
    return PremiumVoiceCatalog::resolve(
        tier == ProxyTTSTier::best ? settings.premiumBestVoiceID : settings.premiumMediumVoiceID,
        tier, script);
}

ProxyTTSClient makeProxyTTSClient(const QUrl& baseURL, ProxyTTSClient::TokenProvider tokens) {
    auto streaming = std::make_shared<ProxyStreamingTransport>();
    return ProxyTTSClient{baseURL, std::move(tokens), makeNetworkHttpTransport(), streaming};
}

namespace {
ProxyTTSEngine::VoiceProvider voiceRule(const SettingsProvider& settingsProvider) {
    // The provider is copied into the closure, so the rule can outlive the caller's reference. It
    // reads the settings on each lookup.
    return [settingsProvider](ProxyTTSTier tier, TextScript script) {
        return settingsVoice(settingsProvider(), tier, script);
    };
}
}  // namespace

std::shared_ptr<TTSEngineRegistry> makeTTSEngineRegistry(
    const SettingsProvider& settingsProvider, const std::optional<CloudTTSDependencies>& cloud,
    const QUrl& proxy, AudioOutputKind output) {
    auto onDevice = std::make_shared<OnDeviceTTSEngine>(makeSpeechSynthesizer(output));
    TTSProviderDescriptor local{TTSEngineKind::onDevice, onDevice, false,
                                [](const AppSettings&) { return true; }};
    // With no providers in the registry, every selection ends at the on-device engine.
    if (!cloud)
        return std::make_shared<TTSEngineRegistry>(local, QList<TTSProviderDescriptor>{});
    const ProxyTTSClient client = makeProxyTTSClient(proxy, cloud->tokenProvider);
    auto medium = std::make_shared<ProxyTTSEngine>(
        client, [] { return ProxyTTSTier::medium; }, voiceRule(settingsProvider), output);
    auto best = std::make_shared<ProxyTTSEngine>(
        client, [] { return ProxyTTSTier::best; }, voiceRule(settingsProvider), output);
    // Only this function is copied out, so the descriptors do not depend on the lifetime of cloud.
    const std::function<bool()> signedIn = cloud->signedIn;
    // An empty signedIn counts as signed out, and selection then falls back to the on-device
    // engine.
    auto configured = [signedIn](const AppSettings&) { return signedIn && signedIn(); };
    return std::make_shared<TTSEngineRegistry>(
        local, QList<TTSProviderDescriptor>{{TTSEngineKind::cloudMedium, medium, true, configured},
                                            {TTSEngineKind::cloudBest, best, true, configured}});
}

std::shared_ptr<ProxyTTSEngine> makeCloudVoiceEngine(
    TTSEngineKind kind, const SettingsProvider& settingsProvider,
    const std::optional<CloudTTSDependencies>& cloud, const QUrl& proxy) {
    // This must come before the tier is chosen, because there every kind but cloudMedium becomes
    // the best tier.
    if (kind == TTSEngineKind::onDevice || !cloud)
        return nullptr;
    const ProxyTTSTier tier =
        kind == TTSEngineKind::cloudMedium ? ProxyTTSTier::medium : ProxyTTSTier::best;
    return std::make_shared<ProxyTTSEngine>(
        makeProxyTTSClient(proxy, cloud->tokenProvider), [tier] { return tier; },
        voiceRule(settingsProvider));
}

}  // namespace zeto
