/*
 * Turns runs of text into speech samples in a WAV sink, one utterance after another. renderRuns
 * drops the runs with nothing to say, makes one synthesizer for the rest, and passes each
 * utterance with its own time limit to renderOne. The synthesizer delivers buffers through a
 * callback, while renderOne blocks on a condition variable until the shared state is settled.
 * Errors met in the callback are stored in that state and thrown again to the caller of renderOne.
 */
#include "audiobooks/SpeechAudioRenderer.h"

#include "audiobooks/WAVSink.h"
#include "foundation/Localization.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "speech/CancellationError.h"
#include "speech/OnDeviceTTSEngine.h"
#include "speech/SpokenQuotes.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace zeto::SpeechAudioRenderer {

// kind_ must be initialised before what_, because description() reads it. The bytes are kept in
// the object so that the pointer from what() stays valid as long as the error does.
RenderError::RenderError(Kind kind) : kind_(kind), what_(description().toUtf8()) {}

QString RenderError::description() const {
    switch (kind_) {
        case Kind::noSpeakableText:
            return localizedString(QStringLiteral("There's no text to turn into audio."));
        case Kind::producedNoAudio:
            return localizedString(
                QStringLiteral("The speech synthesizer produced no audio for this text."));
        case Kind::timedOut:
            return localizedString(
                QStringLiteral("The speech synthesizer stopped responding while rendering audio."));
        case Kind::workerFailed:
            return localizedString(QStringLiteral(
                "The speech synthesizer stopped unexpectedly while rendering audio."));
    }
    return QString();
}

Environment& environment() {
    static Environment instance;
    return instance;
}

namespace {

// One render: the first of end of audio, failure and time-out settles it, under the lock that
// every write to the sink also holds, so nothing reaches the sink once it is settled.
struct State {
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    std::exception_ptr error;
    WAVSink* sink = nullptr;

    // Call with the mutex held. A null failure means a normal end; the sink pointer is dropped
    // because the caller's sink may be gone when a late callback runs.
    void finish(std::exception_ptr failure) {
        done = true;
        error = std::move(failure);
        sink = nullptr;
        settled.notify_all();
    }
};

// Counts graphemes, so a letter followed by a combining accent is one character; empty text gives
// 0.
int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

// With the default settings the minimum rules up to 100 characters: 50 characters give max(30, 15)
// = 30 s, 200 give 60 s.
double timeoutFor(const QString& text) {
    const Environment& env = environment();
    return std::max(env.minimumTimeoutSeconds,
                    env.timeoutSecondsPerCharacter * double(characterCount(text)));
}

void renderOne(const SpeechUtterance& utterance, SpeechBufferSynthesizer& synthesizer,
               WAVSink& sink, double timeoutSeconds) {
    // Shared with the callback, which may still be called after this function has thrown on a
    // time-out.
    auto state = std::make_shared<State>();
    state->sink = &sink;
    synthesizer.write(utterance, [state](const PcmBufferPtr& buffer) {
        std::lock_guard lock(state->mutex);
        if (state->done)
            return;
        // A null buffer reports failure, while a buffer with no frames marks the normal end.
        if (!buffer) {
            state->finish(std::make_exception_ptr(RenderError(RenderError::Kind::producedNoAudio)));
            return;
        }
        if (buffer->frameLength() == 0) {
            state->finish(nullptr);
            return;
        }
        // A sink error is stored rather than thrown through the synthesizer, and it ends the wait
        // at once.
        try {
            state->sink->write(*buffer);
        } catch (...) {
            state->finish(std::current_exception());
        }
    });

    // Locked only after write() returns, so callbacks that arrive during that call can take the
    // mutex.
    std::unique_lock lock(state->mutex);
    const auto limit = std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    // The limit covers the whole utterance; arriving buffers don't extend it. The predicate
    // handles spurious wake-ups and a synthesis that settled before the wait began.
    if (!state->settled.wait_for(lock, limit, [&] { return state->done; })) {
        state->finish(std::make_exception_ptr(RenderError(RenderError::Kind::timedOut)));
        // Released before stopping, so a callback waiting for the mutex can run, see done and
        // return.
        lock.unlock();
        // A synthesis left running would hold the one voice worker and delay the live voice.
        synthesizer.stopWriting();
        throw RenderError(RenderError::Kind::timedOut);
    }
    if (state->error)
        std::rethrow_exception(state->error);
}

QList<SpeechRun> speakableRuns(const QList<SpeechRun>& runs) {
    QList<SpeechRun> kept;
    for (const SpeechRun& run : runs)
        if (!neutralizeSpokenQuotes(run.text).trimmed().isEmpty())
            kept.append(run);
    return kept;
}

SpeechUtterance utteranceFor(const SpeechRun& run, float rate) {
    SpeechUtterance utterance;
    utterance.text = neutralizeSpokenQuotes(run.text);
    utterance.voiceIdentifier = onDeviceVoiceFor(run);
    utterance.rate = std::clamp(rate, SpeechSynthesizer::minimumSpeechRate,
                                SpeechSynthesizer::maximumSpeechRate);
    return utterance;
}

void renderRuns(const QList<SpeechRun>& runs, WAVSink& sink, float rate,
                const std::function<void(double)>& progress, const CancelFlag* cancel) {
    const QList<SpeechRun> speakable = speakableRuns(runs);
    // Nothing to say is no error here: the sink stays untouched and no synthesizer is made.
    if (speakable.isEmpty())
        return;
    const std::unique_ptr<SpeechBufferSynthesizer> synthesizer = environment().makeSynthesizer();
    for (qsizetype i = 0; i < speakable.size(); ++i) {
        if (cancel && cancel->isCancelled())
            throw CancellationError();
        const SpeechRun& run = speakable[i];
        renderOne(utteranceFor(run, rate), *synthesizer, sink, timeoutFor(run.text));
        // The share counts speakable runs only: after the first of four it is 0.25.
        if (progress)
            progress(double(i + 1) / double(speakable.size()));
    }
}

}  // namespace zeto::SpeechAudioRenderer
