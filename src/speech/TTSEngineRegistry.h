#pragma once
#include <QList>
#include <memory>

#include "speech/TTSProviderDescriptor.h"

namespace zeto {

// The engines a read can speak with, and which one the settings of the moment choose.
class TTSEngineRegistry {
public:
    TTSEngineRegistry(TTSProviderDescriptor onDevice, QList<TTSProviderDescriptor> providers);

    const TTSProviderDescriptor& onDevice() const { return onDevice_; }
    const QList<TTSProviderDescriptor>& providers() const { return providers_; }

    // The first provider of the chosen kind when it is configured, else the on-device engine.
    TTSProviderDescriptor select(const AppSettings& settings) const;
    // Every engine once: the on-device engine first, then the providers' in order.
    QList<std::shared_ptr<TTSEngine>> distinctEngines() const;

private:
    TTSProviderDescriptor onDevice_;
    QList<TTSProviderDescriptor> providers_;
};

}  // namespace zeto
