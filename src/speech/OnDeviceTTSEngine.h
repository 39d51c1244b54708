#pragma once
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/TTSEngine.h"

#include <map>
#include <memory>

namespace zeto {

// The installed voice of the run's identifier, else the voice for its script's language ("he-IL"
// for Hebrew, "en-US" otherwise); empty when there is none.
QString onDeviceVoiceFor(const SpeechRun& run);

// The on-device engine: speaks runs with the platform synthesiser, one voice per script.
class OnDeviceTTSEngine final : public TTSEngine, private SpeechSynthesizerDelegate {
public:
    struct UtteranceMeta {
        int globalOffset = 0;
        int generation = 0;
        bool isPrimer = false;
    };

    explicit OnDeviceTTSEngine(std::unique_ptr<SpeechSynthesizer> synthesizer,
                               QObject* parent = nullptr);
    ~OnDeviceTTSEngine() override;

    bool isSpeaking() const override;
    bool isPaused() const override;
    void speakRuns(const QList<SpeechRun>& runs, float rate) override;
    void pause() override;
    void resume() override;
    void stop() override;

private:
    int stopAndAdvance();

    void didStart(const SpeechUtterancePtr& utterance) override;
    void willSpeakRange(const SpeechUtterancePtr& utterance, int location, int length) override;
    void didFinish(const SpeechUtterancePtr& utterance) override;
    void didCancel(const SpeechUtterancePtr& utterance) override;
    void didFail(const SpeechUtterancePtr& utterance) override;

    template <typename Handler>
    void onEngineThread(Handler handler);
    void handleStart(const SpeechUtterancePtr& utterance);
    void handleRange(const SpeechUtterancePtr& utterance, int location, int length, double clock);
    void handleFinish(const SpeechUtterancePtr& utterance);
    void handleFailure(const SpeechUtterancePtr& utterance);

    std::unique_ptr<SpeechSynthesizer> synthesizer_;
    // Keyed by the utterance's identity; main thread only.
    std::map<SpeechUtterancePtr, UtteranceMeta> metaByUtterance_;
    int currentGeneration_ = 0;
    int pendingCount_ = 0;
    bool paused_ = false;
};

}  // namespace zeto
