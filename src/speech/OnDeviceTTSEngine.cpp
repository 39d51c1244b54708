/*
 * Speaks text runs by queueing one utterance per run on the platform synthesiser and turning its
 * reports into the engine's callbacks. Each request takes a new generation number, and a record
 * per utterance ties a late report to the request it came from. Reports are posted to this
 * object's thread, where the handlers drop those whose record is gone or belongs to an older
 * generation. The finish callback comes when the count of pending runs reaches zero.
 */
#include "speech/OnDeviceTTSEngine.h"

#include "foundation/Localization.h"
#include "platform/log/Log.h"
#include "speech/SpokenQuotes.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace zeto {

namespace {

// The host media clock: monotonic seconds.
double mediaClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

QString onDeviceVoiceFor(const SpeechRun& run) {
    if (run.voice) {
        if (auto voice = speechVoiceWithIdentifier(run.voice->identifier))
            return voice->identifier;
    }
    const QString tag =
        run.script == TextScript::hebrew ? QStringLiteral("he-IL") : QStringLiteral("en-US");
    if (auto voice = speechVoiceForLanguage(tag))
        return voice->identifier;
    return QString();
}

OnDeviceTTSEngine::OnDeviceTTSEngine(std::unique_ptr<SpeechSynthesizer> synthesizer,
                                     QObject* parent)
    : TTSEngine(parent), synthesizer_(std::move(synthesizer)) {
    synthesizer_->setDelegate(this);
}

OnDeviceTTSEngine::~OnDeviceTTSEngine() {
    // Detaches before stopping, so that reports caused by the stop are not sent to an object that
    // is being destroyed.
    synthesizer_->setDelegate(nullptr);
    synthesizer_->stopSpeakingImmediately();
}

bool OnDeviceTTSEngine::isSpeaking() const {
    return synthesizer_->isSpeaking();
}

bool OnDeviceTTSEngine::isPaused() const {
    // The engine's own flag, set as soon as a pause is asked for, although the synthesiser goes on
    // to the next word boundary.
    return paused_;
}

// Ends the current request and returns the number of the next. The records are cleared before the
// synthesiser is stopped, so reports about the stopped utterances find nothing and reach no
// callback.
int OnDeviceTTSEngine::stopAndAdvance() {
    ++currentGeneration_;
    pendingCount_ = 0;
    paused_ = false;
    metaByUtterance_.clear();
    synthesizer_->stopSpeakingImmediately();
    return currentGeneration_;
}

void OnDeviceTTSEngine::stop() {
    stopAndAdvance();
}

void OnDeviceTTSEngine::speakRuns(const QList<SpeechRun>& runs, float rate) {
    QList<SpeechRun> kept;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(kept),
                 [](const SpeechRun& run) { return !run.text.isEmpty(); });
    // A request with nothing to say returns before stopAndAdvance, so speech already under way
    // goes on.
    if (kept.isEmpty())
        return;
    qCDebug(log::tts(), "hop speech request at %lld us", log::monotonicMicroseconds());
    const int generation = stopAndAdvance();
    // Set after stopAndAdvance, which zeroes it. The primer is not counted: with three runs this
    // is 3, and the third run to finish calls onFinish.
    pendingCount_ = int(kept.size());

    // The primer keeps its place first in the queue but waits for nothing: the output is open
    // before anything is scheduled, and the sound server keeps what is written while it wakes a
    // suspended sink, so a wait here would only be silence before the first word.
    auto primer = std::make_shared<SpeechUtterance>();
    primer->text = QStringLiteral(" ");
    metaByUtterance_[primer] = UtteranceMeta{0, generation, true};
    synthesizer_->speak(primer);

    const float clamped = std::clamp(rate, SpeechSynthesizer::minimumSpeechRate,
                                     SpeechSynthesizer::maximumSpeechRate);
    for (const SpeechRun& run : kept) {
        auto utterance = std::make_shared<SpeechUtterance>();
        // The synthesiser reports positions in this text, and handleRange only shifts them by the
        // run's offset, so the replacement has to keep every character at its place.
        utterance->text = neutralizeSpokenQuotes(run.text);
        utterance->voiceIdentifier = onDeviceVoiceFor(run);
        utterance->rate = clamped;
        metaByUtterance_[utterance] = UtteranceMeta{run.globalOffset, generation, false};
        synthesizer_->speak(utterance);
    }
}

void OnDeviceTTSEngine::pause() {
    // Without speech under way the flag stays clear, so resume has nothing to continue; a second
    // pause does nothing.
    if (synthesizer_->isSpeaking() && !paused_) {
        paused_ = true;
        synthesizer_->pauseAtWordBoundary();
    }
}

void OnDeviceTTSEngine::resume() {
    if (paused_) {
        paused_ = false;
        synthesizer_->continueSpeaking();
    }
}

// The synthesiser reports on its own thread; every event is handled on the engine's thread, where
// the records and the generation live, so they never race.
template <typename Handler>
void OnDeviceTTSEngine::onEngineThread(Handler handler) {
    // A queued call is deferred even when the report comes on the engine's own thread, so a
    // handler never runs in the middle of speakRuns or stopAndAdvance.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), handler] {
            if (self)
                handler(*self);
        },
        Qt::QueuedConnection);
}

void OnDeviceTTSEngine::didStart(const SpeechUtterancePtr& utterance) {
    onEngineThread([utterance](OnDeviceTTSEngine& engine) { engine.handleStart(utterance); });
}

void OnDeviceTTSEngine::willSpeakRange(const SpeechUtterancePtr& utterance, int location,
                                       int length) {
    // Read on the reporting thread, so the time the event spends in the queue does not make the
    // word look later than it was.
    const double clock = mediaClock();
    onEngineThread([utterance, location, length, clock](OnDeviceTTSEngine& engine) {
        engine.handleRange(utterance, location, length, clock);
    });
}

void OnDeviceTTSEngine::didFinish(const SpeechUtterancePtr& utterance) {
    onEngineThread([utterance](OnDeviceTTSEngine& engine) { engine.handleFinish(utterance); });
}

void OnDeviceTTSEngine::didCancel(const SpeechUtterancePtr& utterance) {
    // Only the record goes; the pending count is left alone and no callback is made.
    onEngineThread(
        [utterance](OnDeviceTTSEngine& engine) { engine.metaByUtterance_.erase(utterance); });
}

void OnDeviceTTSEngine::didFail(const SpeechUtterancePtr& utterance) {
    onEngineThread([utterance](OnDeviceTTSEngine& engine) { engine.handleFailure(utterance); });
}

void OnDeviceTTSEngine::handleStart(const SpeechUtterancePtr& utterance) {
    const auto it = metaByUtterance_.find(utterance);
    if (it == metaByUtterance_.end() || it->second.generation != currentGeneration_ ||
        it->second.isPrimer)
        return;
    if (onSpeechStarted)
        onSpeechStarted();
}

void OnDeviceTTSEngine::handleRange(const SpeechUtterancePtr& utterance, int location, int length,
                                    double clock) {
    const auto it = metaByUtterance_.find(utterance);
    if (it == metaByUtterance_.end() || it->second.generation != currentGeneration_ ||
        it->second.isPrimer)
        return;
    // A word at 4 in a run whose offset is 100 is reported at 104.
    if (onWordBoundary)
        onWordBoundary(TextRange{location + it->second.globalOffset, length}, clock);
}

void OnDeviceTTSEngine::handleFinish(const SpeechUtterancePtr& utterance) {
    const auto it = metaByUtterance_.find(utterance);
    if (it == metaByUtterance_.end() || it->second.generation != currentGeneration_)
        return;
    // Copied first, because erasing the record makes the iterator invalid.
    const bool primer = it->second.isPrimer;
    metaByUtterance_.erase(it);
    if (primer)
        return;
    if (--pendingCount_ > 0)
        return;
    if (onFinish)
        onFinish();
}

// Unlike the start and range handlers, this one does not pass over the primer, so its failure ends
// the request too. Advancing the generation silences the remaining utterances, and the error is
// told once.
void OnDeviceTTSEngine::handleFailure(const SpeechUtterancePtr& utterance) {
    const auto it = metaByUtterance_.find(utterance);
    if (it == metaByUtterance_.end() || it->second.generation != currentGeneration_)
        return;
    // The request cannot go on: its later runs were cancelled with it.
    stopAndAdvance();
    if (onError)
        onError(localizedString(
            QStringLiteral("The speech synthesizer produced no audio for this text.")));
}

}  // namespace zeto
