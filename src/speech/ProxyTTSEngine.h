#pragma once
#include <functional>

#include "speech/CloudTTSEngine.h"
#include "speech/ProxyTTSClient.h"
#include "speech/ProxyTTSTier.h"
#include "speech/TextScript.h"

namespace zeto {

// The application's cloud voice: streams each piece of the stream plan from the proxy while it
// plays, and renders whole texts chunk by chunk for audiobooks.
class ProxyTTSEngine : public CloudTTSEngine {
public:
    using TierProvider = std::function<ProxyTTSTier()>;
    // Called on the main thread, at every request.
    using VoiceProvider = std::function<QString(ProxyTTSTier, TextScript)>;

    ProxyTTSEngine(ProxyTTSClient client, TierProvider tierProvider, VoiceProvider voiceProvider,
                   AudioOutputKind output = AudioOutputKind::automatic);

    // The voice without settings.
    static QString defaultProxyVoice(ProxyTTSTier tier, TextScript script);

    const ProxyTTSClient& client() const { return client_; }
    void prewarm() override;

protected:
    SegmentProducer segmentProducer() override;
    std::optional<QList<CloudStreamPiece>> streamPieces(const QList<SpeechRun>& runs) override;
    std::optional<double> outputSampleRate() const override;
    double startBufferSeconds() const override;

private:
    ProxyTTSClient client_;
    TierProvider tierProvider_;
    VoiceProvider voiceProvider_;
};

}  // namespace zeto
