#pragma once
#include "platform/audio/AudioPlayerNode.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <QObject>

#include <deque>
#include <memory>
#include <mutex>

namespace zeto {

// Utterances synthesised by the shared espeak-ng worker and played through a node of our own.
// Audio is scheduled as it is made; word, start and finish events are marks in the schedule, so
// they reach the delegate (on the audio thread) when that audio is heard. A failure reaches it at
// once, on the synthesiser's own thread.
class EspeakSpeechSynthesizer : public QObject, public SpeechSynthesizer {
public:
    explicit EspeakSpeechSynthesizer(AudioOutputKind output);
    ~EspeakSpeechSynthesizer() override;

    void setDelegate(SpeechSynthesizerDelegate* delegate) override;
    void speak(const SpeechUtterancePtr& utterance) override;
    void stopSpeakingImmediately() override;
    void pauseAtWordBoundary() override;
    void continueSpeaking() override;
    bool isSpeaking() const override;
    bool isPaused() const override;

private:
    // State shared with the worker and the audio thread; outlives this object while they hold it.
    struct Shared;
    void synthesizeNext();

    std::shared_ptr<Shared> shared_;
};

}  // namespace zeto
