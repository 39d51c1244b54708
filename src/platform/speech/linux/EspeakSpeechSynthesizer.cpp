#include "platform/speech/linux/EspeakSpeechSynthesizer.h"

#include "platform/log/Log.h"
#include "platform/speech/linux/EspeakWorker.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <optional>

namespace zeto {

namespace {
// About -54 dBFS: below it, a sample before the first word is silence.
constexpr short kInaudibleSample = 64;
}  // namespace

struct EspeakSpeechSynthesizer::Shared {
    explicit Shared(AudioOutputKind output) : node(output) {}

    std::mutex mutex;
    // Held through every call of the delegate, before `mutex`: clearing the delegate waits for a
    // call in flight. Recursive, so a delegate may call the synthesiser back.
    std::recursive_mutex callbackMutex;
    AudioPlayerNode node;
    SpeechSynthesizerDelegate* delegate = nullptr;
    // Raised by every stop: work of an older value does nothing.
    quint64 generation = 0;
    std::deque<SpeechUtterancePtr> waiting;
    std::vector<SpeechUtterancePtr> unfinished;
    bool synthesizing = false;
    bool paused = false;
    // The utterance being synthesised and its pieces still to go.
    SpeechUtterancePtr current;
    QList<QPair<int, int>> pieces;
    int nextPiece = 0;
    // The next piece waits for the queue to drain below the bound.
    bool pieceWaiting = false;
    // The first sound of the generation has been timed.
    bool firstSoundTimed = false;
    // Nothing audible has been scheduled in this generation yet: the silence espeak-ng puts before
    // the first word is only a wait for the listener, and is left out.
    bool beforeFirstSound = true;
    // Frames of synthesised audio scheduled, and heard, in this generation.
    qint64 scheduledFrames = 0;
    qint64 heardFrames = 0;

    bool roomForMore() const {
        const int rate = node.format().sampleRate;
        return scheduledFrames - heardFrames <= qint64(kAheadSeconds * rate);
    }
    // Forgets the utterance in synthesis; with `mutex` held, as the generation is raised.
    void dropSynthesis() {
        synthesizing = false;
        current.reset();
        pieces.clear();
        nextPiece = 0;
        pieceWaiting = false;
        firstSoundTimed = false;
        beforeFirstSound = true;
        scheduledFrames = 0;
        heardFrames = 0;
    }
    // The synthesiser while it lives. Hops to its thread are posted under `ownerMutex`, which its
    // destructor takes to clear it, so no post reaches a deleted owner; a posted hop runs only
    // while the owner lives.
    std::mutex ownerMutex;
    EspeakSpeechSynthesizer* owner = nullptr;

    template <typename Hop>
    void onOwnerThread(Hop hop) {
        std::lock_guard lock(ownerMutex);
        if (owner)
            QMetaObject::invokeMethod(
                owner, [target = owner, hop] { hop(*target); }, Qt::QueuedConnection);
    }

    // Runs `event` for the delegate when it still belongs to the current generation.
    template <typename Event>
    std::function<void()> mark(quint64 forGeneration, Event event) {
        return [this, self = weak(), forGeneration, event] {
            auto alive = self.lock();
            if (!alive)
                return;
            std::lock_guard callback(callbackMutex);
            SpeechSynthesizerDelegate* target = nullptr;
            {
                std::lock_guard lock(mutex);
                if (generation != forGeneration)
                    return;
                target = delegate;
            }
            event(target);
        };
    }
    // Ends the generation in which `failed` could not be spoken: it fails, the rest are cancelled.
    void fail(quint64 forGeneration, const SpeechUtterancePtr& failed) {
        std::lock_guard callback(callbackMutex);
        std::vector<SpeechUtterancePtr> cancelled;
        SpeechSynthesizerDelegate* target = nullptr;
        {
            std::lock_guard lock(mutex);
            if (generation != forGeneration)
                return;
            ++generation;
            node.stop();
            waiting.clear();
            cancelled.swap(unfinished);
            dropSynthesis();
            paused = false;
            target = delegate;
        }
        if (!target)
            return;
        target->didFail(failed);
        for (const auto& utterance : cancelled) {
            if (utterance != failed)
                target->didCancel(utterance);
        }
    }
    // On the audio thread: `frames` of this generation were heard; a piece waiting for room goes.
    void heard(quint64 forGeneration, qint64 frames) {
        {
            std::lock_guard lock(mutex);
            if (generation != forGeneration)
                return;
            heardFrames += frames;
            if (!pieceWaiting || !roomForMore())
                return;
            pieceWaiting = false;
        }
        synthesizePiece(self.lock(), forGeneration);
    }
    // The finish of `utterance`, once all its audio is heard; with `mutex` held.
    void scheduleFinish(quint64 forGeneration, const SpeechUtterancePtr& utterance) {
        node.scheduleMark([s = weak(), forGeneration, utterance] {
            auto alive = s.lock();
            if (!alive)
                return;
            std::unique_lock callback(alive->callbackMutex);
            SpeechSynthesizerDelegate* delegate = nullptr;
            bool idle = false;
            {
                std::lock_guard lock(alive->mutex);
                if (alive->generation != forGeneration)
                    return;
                auto& list = alive->unfinished;
                list.erase(std::remove(list.begin(), list.end(), utterance), list.end());
                idle = list.empty();
                if (idle)
                    alive->paused = false;
                delegate = alive->delegate;
            }
            if (delegate)
                delegate->didFinish(utterance);
            callback.unlock();
            if (idle) {
                // The audio thread cannot stop its own output: the owner's thread does.
                alive->onOwnerThread([forGeneration](EspeakSpeechSynthesizer& owner) {
                    auto& sh = owner.shared_;
                    {
                        std::lock_guard lock(sh->mutex);
                        if (sh->generation != forGeneration || !sh->unfinished.empty())
                            return;
                    }
                    sh->node.stopEngine();
                });
            }
        });
    }
    std::weak_ptr<Shared> weak() { return self; }
    std::weak_ptr<Shared> self;
};

QList<QPair<int, int>> EspeakSpeechSynthesizer::pieces(const QString& text, int maxLength) {
    QList<QPair<int, int>> out;
    if (text.isEmpty())
        return {{0, 0}};
    maxLength = std::max(maxLength, 2);
    QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
    std::optional<QTextBoundaryFinder> words;
    int start = 0;
    // The end of the sentence being cut, looked for once: a long text without a sentence end
    // would otherwise be walked to its end again for every piece.
    int sentenceEnd = 0;
    while (start < text.size()) {
        if (sentenceEnd <= start) {
            sentences.setPosition(start);
            sentenceEnd = int(sentences.toNextBoundary());
            if (sentenceEnd <= start)
                sentenceEnd = int(text.size());
        }
        int end = sentenceEnd;
        if (end - start > maxLength) {
            // Too long for one piece: the last word boundary that fits, else a hard cut.
            const int limit = start + maxLength;
            if (!words)
                words.emplace(QTextBoundaryFinder::Word, text);
            words->setPosition(limit);
            int cut = words->isAtBoundary() ? limit : int(words->toPreviousBoundary());
            if (cut <= start) {
                cut = limit;
                if (text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
                    --cut;
            }
            end = cut;
        }
        out.append({start, end - start});
        start = end;
    }
    return out;
}

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(AudioOutputKind output)
    : shared_(std::make_shared<Shared>(output)) {
    // The library starts on its own thread from here, so a first request soon after waits less.
    EspeakWorker::shared();
    shared_->self = shared_;
    shared_->owner = this;
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer() {
    {
        std::lock_guard lock(shared_->ownerMutex);
        shared_->owner = nullptr;
    }
    {
        std::lock_guard callback(shared_->callbackMutex);
        std::lock_guard lock(shared_->mutex);
        ++shared_->generation;
        shared_->delegate = nullptr;
        shared_->waiting.clear();
        shared_->dropSynthesis();
    }
    shared_->node.stopEngine();
}

void EspeakSpeechSynthesizer::setDelegate(SpeechSynthesizerDelegate* delegate) {
    std::lock_guard callback(shared_->callbackMutex);
    std::lock_guard lock(shared_->mutex);
    shared_->delegate = delegate;
}

void EspeakSpeechSynthesizer::speak(const SpeechUtterancePtr& utterance) {
    if (!utterance)
        return;
    // Without an engine the worker fails the job; without an output it fails here, once queued,
    // so the failure arrives like every other event, after speak() returns.
    const int rate = EspeakWorker::shared().sampleRate();
    if (rate > 0 && !shared_->node.start(AudioFormat{rate, 1})) {
        quint64 generation = 0;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->unfinished.push_back(utterance);
            generation = shared_->generation;
        }
        QMetaObject::invokeMethod(
            this,
            [weak = shared_->weak(), generation, utterance] {
                if (auto s = weak.lock())
                    s->fail(generation, utterance);
            },
            Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->waiting.push_back(utterance);
        shared_->unfinished.push_back(utterance);
        if (!shared_->paused)
            shared_->node.play();
    }
    synthesizeNext();
}

void EspeakSpeechSynthesizer::synthesizeNext() {
    auto shared = shared_;
    quint64 generation = 0;
    for (;;) {
        std::lock_guard lock(shared->mutex);
        if (shared->synthesizing || shared->waiting.empty())
            return;
        SpeechUtterancePtr utterance = shared->waiting.front();
        shared->waiting.pop_front();
        generation = shared->generation;
        const int rate = shared->node.format().sampleRate;
        if (utterance->preUtteranceDelay > 0 && rate > 0)
            shared->node.scheduleBuffer(
                PcmBuffer::make(AudioFormat{rate, 1}, qint64(utterance->preUtteranceDelay * rate)));
        shared->node.scheduleMark(shared->mark(generation, [utterance](auto* delegate) {
            if (delegate)
                delegate->didStart(utterance);
        }));
        // White space says nothing: it takes no more than its delay, and the words behind it
        // need not wait for the synthesiser's silence.
        if (utterance->text.trimmed().isEmpty()) {
            shared->scheduleFinish(generation, utterance);
            continue;
        }
        shared->synthesizing = true;
        shared->current = utterance;
        shared->pieces = pieces(utterance->text);
        shared->nextPiece = 0;
        break;
    }
    synthesizePiece(shared, generation);
}

EspeakSpeechSynthesizer::BufferCut EspeakSpeechSynthesizer::cutOpeningSilence(
    const short* samples, int count, qint64 first, const std::vector<EspeakWord>& words,
    bool* beforeFirstSound) {
    BufferCut cut;
    if (*beforeFirstSound) {
        const short* sound = std::find_if(samples, samples + count, [](short sample) {
            return std::abs(sample) > kInaudibleSample;
        });
        *beforeFirstSound = sound == samples + count;
        cut.skipped = int(sound - samples);
        first += cut.skipped;
    }
    const int left = count - cut.skipped;
    cut.marks.reserve(words.size());
    for (const EspeakWord& word : words)
        cut.marks.push_back(int(std::clamp<qint64>(word.sample - first, 0, left)));
    return cut;
}

void EspeakSpeechSynthesizer::synthesizePiece(const std::shared_ptr<Shared>& shared,
                                              quint64 generation) {
    SpeechUtterancePtr utterance;
    int base = 0;
    EspeakJob job;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->generation != generation || !shared->current ||
            shared->nextPiece >= shared->pieces.size())
            return;
        utterance = shared->current;
        const QPair<int, int> piece = shared->pieces[shared->nextPiece];
        base = piece.first;
        job.text = utterance->text.mid(piece.first, piece.second);
    }
    std::weak_ptr<Shared> weak = shared;
    job.voiceIdentifier = utterance->voiceIdentifier;
    job.rate = utterance->rate;
    job.cancelled = [weak, generation] {
        auto s = weak.lock();
        if (!s)
            return true;
        std::lock_guard lock(s->mutex);
        return s->generation != generation;
    };
    job.audio = [weak, generation, utterance, base](const short* samples, int count, qint64 first,
                                                    const std::vector<EspeakWord>& words) {
        auto s = weak.lock();
        if (!s)
            return;
        std::lock_guard lock(s->mutex);
        if (s->generation != generation)
            return;
        const BufferCut cut = cutOpeningSilence(samples, count, first, words, &s->beforeFirstSound);
        samples += cut.skipped;
        count -= cut.skipped;
        if (!s->firstSoundTimed && count > 0) {
            s->firstSoundTimed = true;
            qCDebug(log::tts(), "hop first audio synthesized at %lld us",
                    log::monotonicMicroseconds());
        }
        const int rate = s->node.format().sampleRate;
        int done = 0;
        auto flush = [&](int upTo) {
            if (upTo > done) {
                const qint64 frames = upTo - done;
                s->scheduledFrames += frames;
                s->node.scheduleBuffer(PcmBuffer::fromInt16(rate, samples + done, frames),
                                       [weak, generation, frames] {
                                           if (auto alive = weak.lock())
                                               alive->heard(generation, frames);
                                       });
            }
            done = std::max(done, upTo);
        };
        for (size_t i = 0; i < words.size(); ++i) {
            const EspeakWord& word = words[i];
            flush(cut.marks[i]);
            const int location = base + word.location;
            s->node.scheduleMark(s->mark(generation,
                                         [utterance, location, length = word.length](auto* d) {
                                             if (d)
                                                 d->willSpeakRange(utterance, location, length);
                                         }),
                                 true);
        }
        flush(count);
    };
    job.done = [weak, generation, utterance](bool completed) {
        auto s = weak.lock();
        if (!s)
            return;
        if (!completed) {
            // Failed on the synthesiser's thread, as when the output does not start: it is still
            // speaking until then, so no caller takes a failure that came quickly for a finish.
            s->onOwnerThread([generation, utterance](EspeakSpeechSynthesizer& owner) {
                owner.shared_->fail(generation, utterance);
            });
            return;
        }
        bool more = false;
        {
            std::lock_guard lock(s->mutex);
            if (s->generation != generation)
                return;
            more = ++s->nextPiece < s->pieces.size();
            if (more) {
                s->pieceWaiting = !s->roomForMore();
                if (s->pieceWaiting)
                    return;
            } else {
                s->synthesizing = false;
                s->current.reset();
                s->pieces.clear();
                s->scheduleFinish(generation, utterance);
            }
        }
        if (more)
            synthesizePiece(s, generation);
        else
            s->onOwnerThread([](EspeakSpeechSynthesizer& owner) { owner.synthesizeNext(); });
    };
    EspeakWorker::shared().submit(std::move(job));
}

void EspeakSpeechSynthesizer::stopSpeakingImmediately() {
    std::lock_guard callback(shared_->callbackMutex);
    std::vector<SpeechUtterancePtr> cancelled;
    SpeechSynthesizerDelegate* delegate = nullptr;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->generation;
        shared_->node.stop();
        shared_->waiting.clear();
        cancelled.swap(shared_->unfinished);
        shared_->dropSynthesis();
        shared_->paused = false;
        delegate = shared_->delegate;
    }
    if (delegate) {
        for (const auto& utterance : cancelled) delegate->didCancel(utterance);
    }
}

void EspeakSpeechSynthesizer::pauseAtWordBoundary() {
    std::lock_guard lock(shared_->mutex);
    if (shared_->unfinished.empty() || shared_->paused)
        return;
    shared_->paused = true;
    shared_->node.pauseAtNextBoundary();
}

void EspeakSpeechSynthesizer::continueSpeaking() {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->paused)
        return;
    shared_->paused = false;
    shared_->node.play();
}

bool EspeakSpeechSynthesizer::isSpeaking() const {
    std::lock_guard lock(shared_->mutex);
    return !shared_->unfinished.empty();
}

std::optional<qint64> EspeakSpeechSynthesizer::framesBeforeFirstSound() const {
    return shared_->node.framesBeforeSound();
}

std::optional<qint64> EspeakSpeechSynthesizer::outputFillerBeforeFirstFrame() const {
    return shared_->node.fillerBeforeFirstFrame();
}

bool EspeakSpeechSynthesizer::isPaused() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->paused;
}

QList<SpeechVoice> installedSpeechVoices() {
    return EspeakWorker::shared().voices();
}

void prepareSpeechVoices() {
    EspeakWorker::shared();
}

std::optional<SpeechVoice> speechVoiceWithIdentifier(const QString& identifier) {
    for (const SpeechVoice& voice : installedSpeechVoices()) {
        if (voice.identifier == identifier)
            return voice;
    }
    return std::nullopt;
}

std::optional<SpeechVoice> speechVoiceForLanguage(const QString& tag) {
    const QList<SpeechVoice> voices = installedSpeechVoices();
    for (const SpeechVoice& voice : voices) {
        if (voice.language.compare(tag, Qt::CaseInsensitive) == 0)
            return voice;
    }
    const QString language = tag.section(QLatin1Char('-'), 0, 0);
    for (const SpeechVoice& voice : voices) {
        if (voice.language.compare(language, Qt::CaseInsensitive) == 0)
            return voice;
    }
    return std::nullopt;
}

std::unique_ptr<SpeechSynthesizer> makeSpeechSynthesizer(AudioOutputKind output) {
    return std::make_unique<EspeakSpeechSynthesizer>(output);
}

}  // namespace zeto

namespace zeto {

std::optional<SpeechRendering> renderSpeech(const SpeechUtterance& utterance,
                                            int timeoutMilliseconds) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool completed = false;
        bool abandoned = false;
        std::vector<short> samples;
        QList<SpeechRendering::Word> words;
    };
    auto state = std::make_shared<State>();
    EspeakJob job;
    job.text = utterance.text;
    job.voiceIdentifier = utterance.voiceIdentifier;
    job.rate = utterance.rate;
    job.cancelled = [state] {
        std::lock_guard lock(state->mutex);
        return state->abandoned;
    };
    job.audio = [state](const short* samples, int count, qint64 first,
                        const std::vector<EspeakWord>& words) {
        std::lock_guard lock(state->mutex);
        state->samples.insert(state->samples.end(), samples, samples + count);
        for (const EspeakWord& word : words)
            state->words.append(SpeechRendering::Word{std::max<qint64>(word.sample, first),
                                                      word.location, word.length});
    };
    job.done = [state](bool completed) {
        {
            std::lock_guard lock(state->mutex);
            state->finished = true;
            state->completed = completed;
        }
        state->done.notify_all();
    };
    const int rate = EspeakWorker::shared().sampleRate();
    if (rate <= 0)
        return std::nullopt;
    EspeakWorker::shared().submit(std::move(job));
    std::unique_lock lock(state->mutex);
    if (!state->done.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                              [&] { return state->finished; })) {
        state->abandoned = true;
        return std::nullopt;
    }
    if (!state->completed)
        return std::nullopt;
    SpeechRendering rendering;
    const qint64 delay = qint64(std::max(0.0, double(utterance.preUtteranceDelay)) * rate);
    std::vector<short> padded(size_t(delay), 0);
    padded.insert(padded.end(), state->samples.begin(), state->samples.end());
    rendering.audio = PcmBuffer::fromInt16(rate, padded.data(), qint64(padded.size()));
    for (SpeechRendering::Word word : state->words) {
        word.sample += delay;
        rendering.words.append(word);
    }
    return rendering;
}

}  // namespace zeto
