#pragma once
#include "platform/speech/SpeechSynthesizer.h"

namespace zeto {

// Keeps what it was asked to speak and lets a test report the delegate events itself.
class RecordingSpeechSynthesizer : public SpeechSynthesizer {
public:
    QList<SpeechUtterancePtr> spoken;
    int stops = 0;
    bool speaking = false;
    bool paused = false;
    SpeechSynthesizerDelegate* delegate = nullptr;

    void setDelegate(SpeechSynthesizerDelegate* d) override { delegate = d; }
    void speak(const SpeechUtterancePtr& utterance) override {
        spoken.append(utterance);
        speaking = true;
    }
    void stopSpeakingImmediately() override {
        ++stops;
        speaking = false;
        paused = false;
    }
    void pauseAtWordBoundary() override { paused = speaking; }
    void continueSpeaking() override { paused = false; }
    bool isSpeaking() const override { return speaking; }
    bool isPaused() const override { return paused; }
};

}  // namespace zeto
