#pragma once
#include "platform/http/CancelFlag.h"
#include "platform/speech/SpeechBufferSynthesizer.h"
#include "platform/speech/SpeechUtterance.h"
#include "speech/SpeechRun.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace zeto {

class WAVSink;

// On-device speech rendered into a WAV sink instead of the speakers, every utterance under a
// time limit.
namespace SpeechAudioRenderer {

class RenderError : public std::exception {
public:
    enum class Kind { noSpeakableText, producedNoAudio, timedOut, workerFailed };

    explicit RenderError(Kind kind);
    Kind kind() const { return kind_; }
    // Localised.
    QString description() const;
    const char* what() const noexcept override { return what_.constData(); }
    bool operator==(const RenderError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
    QByteArray what_;
};

// What the renderers speak with. Tests put a scripted synthesiser and short limits here.
struct Environment {
    std::function<std::unique_ptr<SpeechBufferSynthesizer>()> makeSynthesizer =
        makeSpeechBufferSynthesizer;
    double minimumTimeoutSeconds = 30.0;
    double timeoutSecondsPerCharacter = 0.3;
};
Environment& environment();

// Writes the utterance's buffers into the sink until its end. Throws timedOut when the
// synthesiser has not finished within `timeoutSeconds` (the synthesis is then stopped, and no
// buffer that comes later reaches the sink), producedNoAudio when it failed, or the sink's
// error.
void renderOne(const SpeechUtterance& utterance, SpeechBufferSynthesizer& synthesizer,
               WAVSink& sink, double timeoutSeconds);

// Every speakable run in order with one synthesiser. `cancel`, when given, is looked at between
// runs (CancellationError).
void renderRuns(const QList<SpeechRun>& runs, WAVSink& sink, float rate,
                const std::function<void(double)>& progress = {},
                const CancelFlag* cancel = nullptr);

// The runs whose text, quote marks neutralised and trimmed, is not empty; unchanged.
QList<SpeechRun> speakableRuns(const QList<SpeechRun>& runs);

// The utterance of one run: quote marks neutralised, its voice, the rate within the scale.
SpeechUtterance utteranceFor(const SpeechRun& run, float rate);
// The larger of the minimum and the per-character allowance (user-perceived characters).
double timeoutFor(const QString& text);

}  // namespace SpeechAudioRenderer

}  // namespace zeto
