/*
 * Keeps one descriptor per engine kind and picks one for the given settings, with the on-device
 * engine as the answer whenever the chosen one cannot serve.
 */
#include "speech/TTSEngineRegistry.h"

namespace zeto {

TTSEngineRegistry::TTSEngineRegistry(TTSProviderDescriptor onDevice,
                                     QList<TTSProviderDescriptor> providers)
    : onDevice_(std::move(onDevice)) {
    // Never two descriptors of one kind.
    for (TTSProviderDescriptor& provider : providers) {
        // The first of a kind wins, and a provider of the on-device engine's own kind is dropped.
        bool seen = provider.kind == onDevice_.kind;
        for (const TTSProviderDescriptor& kept : providers_)
            seen = seen || kept.kind == provider.kind;
        if (!seen)
            providers_.push_back(std::move(provider));
    }
}

TTSProviderDescriptor TTSEngineRegistry::select(const AppSettings& settings) const {
    for (const TTSProviderDescriptor& provider : providers_) {
        if (provider.kind != settings.ttsEngine)
            continue;
        // An empty isConfigured counts as not configured.
        if (provider.isConfigured && provider.isConfigured(settings))
            return provider;
        // Kinds are unique here, so no later provider could match.
        break;
    }
    return onDevice_;
}

QList<std::shared_ptr<TTSEngine>> TTSEngineRegistry::distinctEngines() const {
    QList<std::shared_ptr<TTSEngine>> engines{onDevice_.engine};
    // Descriptors may share an engine; pointers are compared.
    for (const TTSProviderDescriptor& provider : providers_)
        if (!engines.contains(provider.engine))
            engines.push_back(provider.engine);
    return engines;
}

}  // namespace zeto
