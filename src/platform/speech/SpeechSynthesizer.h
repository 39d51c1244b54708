#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/speech/SpeechUtterance.h"
#include "platform/speech/SpeechVoice.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>

namespace zeto {

// Told about the utterances of a synthesiser, on whatever thread the synthesiser runs them.
class SpeechSynthesizerDelegate {
public:
    virtual ~SpeechSynthesizerDelegate() = default;
    virtual void didStart(const SpeechUtterancePtr& utterance) = 0;
    // A word of the utterance's text, in UTF-16 units, is about to be heard.
    virtual void willSpeakRange(const SpeechUtterancePtr& utterance, int location, int length) = 0;
    virtual void didFinish(const SpeechUtterancePtr& utterance) = 0;
    virtual void didCancel(const SpeechUtterancePtr& utterance) = 0;
    // The utterance could not be spoken (no engine, no output, synthesis failed); the utterances
    // queued after it are cancelled.
    virtual void didFail(const SpeechUtterancePtr& utterance) = 0;
};

// Speaks queued utterances aloud, one after the other, with word events as they are heard.
class SpeechSynthesizer {
public:
    // The utterance-rate scale: the default is normal speed, each half is linear in the slider
    // position, and the perceived speed follows `perceivedSpeedCurve`.
    static constexpr float minimumSpeechRate = 0.0f;
    static constexpr float defaultSpeechRate = 0.5f;
    static constexpr float maximumSpeechRate = 1.0f;

    struct CurvePoint {
        float position;
        double multiplier;
    };
    // The speed a listener perceives at each position of the rate scale; the on-device voices
    // speak at exactly these speeds.
    static const std::array<CurvePoint, 12>& perceivedSpeedCurve();
    // Speed relative to normal at an utterance rate (clamped), along the curve.
    static double speedMultiplier(float rate);

    virtual ~SpeechSynthesizer() = default;

    virtual void setDelegate(SpeechSynthesizerDelegate* delegate) = 0;
    virtual void speak(const SpeechUtterancePtr& utterance) = 0;
    // Ends at once; queued utterances are cancelled.
    virtual void stopSpeakingImmediately() = 0;
    virtual void pauseAtWordBoundary() = 0;
    virtual void continueSpeaking() = 0;
    // True while utterances are queued or playing, also while paused.
    virtual bool isSpeaking() const = 0;
    virtual bool isPaused() const = 0;
};

// The installed on-device voices, in the synthesiser's own order.
QList<SpeechVoice> installedSpeechVoices();
// Starts the synthesiser and the listing of its voices on the synthesis thread, without waiting:
// `installedSpeechVoices` then waits only for what is left of it.
void prepareSpeechVoices();
std::optional<SpeechVoice> speechVoiceWithIdentifier(const QString& identifier);
// The voice for a language tag ("he-IL", "en-US"): an exact tag first, then the tag's language.
std::optional<SpeechVoice> speechVoiceForLanguage(const QString& tag);

// The audio of one utterance made without playing it, with its words at their first samples.
struct SpeechRendering {
    struct Word {
        qint64 sample = 0;
        int location = 0;
        int length = 0;
    };
    PcmBufferPtr audio;
    QList<Word> words;
};

// None when the synthesiser failed or did not finish within the time limit.
std::optional<SpeechRendering> renderSpeech(const SpeechUtterance& utterance,
                                            int timeoutMilliseconds = 60000);

// The on-device synthesiser, playing into an output of the given kind.
std::unique_ptr<SpeechSynthesizer> makeSpeechSynthesizer(
    AudioOutputKind output = AudioOutputKind::automatic);

}  // namespace zeto
