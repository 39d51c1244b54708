/*
 * Plays a cloud read while its MP3 is still arriving and reports words and failures as the sound
 * goes on. A read is split over two threads: runRead fetches and decodes on a pool thread, and
 * each touch of the engine or its player is posted to the main thread through onMain. The engine
 * keeps a timeline with one entry per piece, filled by the worker's steps and read by a timer that
 * compares it with the play head to find due words. A generation number, raised by stop(), lets
 * steps and queued reports of an older read recognise that they are stale. Errors take one of two
 * routes, depending on whether the player has started.
 */
#include "speech/CloudTTSEngine.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "platform/http/TransportError.h"
#include "platform/log/Log.h"
#include "platform/mp3/Mp3StreamDecoder.h"
#include "speech/CancellationError.h"
#include "speech/CloudFailureTaxonomy.h"
#include "speech/ProxyTTSClient.h"
#include "speech/RoutingTTSEngine.h"

namespace zeto {

namespace {

// Stands in until the player has a format with a positive rate, so that frame counts can be turned
// into seconds without dividing by zero.
constexpr double kFallbackSampleRate = 24000;
// Used until one piece has arrived in full: 100 characters are then taken to last 8.5 seconds.
constexpr double kSecondsPerCharacterEstimate = 0.085;
// Limits how much decoded sound waits in the player, since a long read can download much faster
// than it plays.
constexpr double kMaxSecondsAhead = 120;
// Words are reported on these ticks, so a report can lag its computed time by up to about 80 ms,
// or more if the main thread is busy.
constexpr int kHighlightIntervalMs = 80;

// Read tasks block on the network and on the main thread; they get a pool of their own so that
// they never starve the global one.
QThreadPool& readPool() {
    // The pool is deliberately not destroyed at exit, because a QThreadPool's destructor waits for
    // its running tasks, and these may be blocked on the network or on a main thread that no
    // longer handles events.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // A read holds its thread until its last piece is handed over, so a seventeenth task at
        // the same time waits in the queue.
        p->setMaxThreadCount(16);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

// Runs `work` on the main thread and waits for its result; throws what it throws, or
// CancellationError when the read is cancelled while waiting.
template <typename F>
auto onMain(const CancelFlag& cancel, F work) -> decltype(work()) {
    using R = decltype(work());
    // Shared by the waiting thread and the posted call, because the waiter may leave on
    // cancellation while the call is still queued. The call then still runs, so work passed to
    // onMain has to check the generation or the engine itself. For void work the value is a
    // placeholder bool, as an optional of void cannot exist.
    struct Slot {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
    };
    auto slot = std::make_shared<Slot>();
    // The call is queued even if made from the main thread, where the wait below would then block
    // the very loop that has to run it. Call onMain from worker threads.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [slot, work]() mutable {
            // The exception is carried over to the waiting thread, since it must not escape into
            // Qt's event loop.
            std::exception_ptr error;
            try {
                if constexpr (std::is_void_v<R>) {
                    work();
                    std::lock_guard lock(slot->mutex);
                    slot->value = true;
                } else {
                    R result = work();
                    std::lock_guard lock(slot->mutex);
                    slot->value = std::move(result);
                }
            } catch (...) {
                error = std::current_exception();
            }
            // The lock taken for the value was released at the end of its block. The mutex is not
            // recursive, so holding both at once would deadlock.
            std::lock_guard lock(slot->mutex);
            slot->error = error;
            slot->finished = true;
            slot->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(slot->mutex);
    // Cancelling does not signal the condition, hence the wake-up every 20 ms to look at the flag.
    // Work that has already finished is returned even when the read was cancelled meanwhile.
    while (!slot->finished) {
        if (cancel.isCancelled())
            throw CancellationError();
        slot->done.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (slot->error)
        std::rethrow_exception(slot->error);
    if constexpr (!std::is_void_v<R>)
        return std::move(*slot->value);
}

void throwIfCancelled(const CancelFlag& cancel) {
    if (cancel.isCancelled())
        throw CancellationError();
}

// Waits `ms` unless the read is cancelled first.
void sleepCancellable(const CancelFlag& cancel, int ms) {
    // Sleeping in slices of 10 ms keeps a cancelled read from holding its pool thread for the full
    // wait. The steady clock is unaffected by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        throwIfCancelled(cancel);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Being a std::runtime_error, it reaches the user with this text through the general branch of
// cloudErrorMessage.
class DecodeFailure : public std::runtime_error {
public:
    DecodeFailure() : std::runtime_error("The audio from the cloud voice could not be decoded.") {}
};

// Lets audio that is already complete take the same path as a streamed piece: the first call hands
// over all bytes, the second returns nothing and so ends the loop in receivePiece.
class WholeAudioStream : public CloudChunkStream {
public:
    explicit WholeAudioStream(QByteArray audio) : audio_(std::move(audio)) {}
    std::optional<QByteArray> next(const CancelFlag&) override {
        if (given_)
            return std::nullopt;
        given_ = true;
        return audio_;
    }

private:
    QByteArray audio_;
    bool given_ = false;
};

using Engine = QPointer<CloudTTSEngine>;

// Call this inside main-thread work, not on the worker: a check made on another thread could be
// outdated before the reference is used. A vanished engine counts as a cancelled read, so the task
// ends without a report.
CloudTTSEngine& alive(const Engine& engine) {
    if (!engine)
        throw CancellationError();
    return *engine;
}

// Holds the worker back while more than 120 seconds are waiting to be played. At 24000 Hz, 3600000
// frames appended and the head at 480000 give 150 - 20 = 130 seconds, so it sleeps half a second
// and measures again. Because the worker does not ask for the next chunk meanwhile, the download
// is slowed as well.
void waitWhileFarAhead(const Engine& engine, const CancelFlag& cancel, int generation) {
    for (;;) {
        const double ahead = onMain(cancel, [engine]() -> double {
            CloudTTSEngine& e = alive(engine);
            const std::optional<AudioFormat>& format = e.player().format();
            if (!format || format->sampleRate <= 0)
                return 0;
            return double(e.player().appendedFrames() - e.player().currentFrame()) /
                   format->sampleRate;
        });
        if (ahead <= kMaxSecondsAhead)
            return;
        sleepCancellable(cancel, 500);
        // The wait can be long, so a read that was replaced meanwhile ends here instead of
        // measuring the new read's player.
        onMain(cancel, [engine, generation] {
            if (alive(engine).generation() != generation)
                throw CancellationError();
        });
    }
}

// Moves one piece from its stream through a decoder of its own into the player. The raw bytes
// travel with the decoded buffers so that the timeline keeps the piece's MP3 too.
void receivePiece(const Engine& engine, const CloudStreamPiece& piece, int index,
                  const CancelFlag& cancel, int generation) {
    std::shared_ptr<CloudChunkStream> stream = piece.open(cancel);
    Mp3StreamDecoder decoder;
    if (decoder.openStatus() != Mp3StreamDecoder::Status::ok)
        throw DecodeFailure();
    while (std::optional<QByteArray> chunk = stream->next(cancel)) {
        waitWhileFarAhead(engine, cancel, generation);
        QList<PcmBufferPtr> buffers;
        if (decoder.decode(*chunk, buffers) != Mp3StreamDecoder::Status::ok)
            throw DecodeFailure();
        onMain(cancel, [engine, buffers, bytes = *chunk, index, generation] {
            alive(engine).appendAudio(buffers, bytes, index, generation);
        });
    }
    // The decoder may still hold sound after the last chunk. It belongs to this piece but has no
    // new MP3 bytes, hence the nullopt below.
    QList<PcmBufferPtr> rest;
    if (decoder.flush(rest) != Mp3StreamDecoder::Status::ok)
        throw DecodeFailure();
    // The last frames and the completion mark go in one main-thread step, so the timer cannot see
    // a complete piece whose frame count is still short.
    onMain(cancel, [engine, rest, index, generation] {
        CloudTTSEngine& e = alive(engine);
        e.appendAudio(rest, std::nullopt, index, generation);
        e.markComplete(index, generation);
    });
}

// The body of the worker task. Cancellation ends it silently; other errors end in failAfterStart
// if sound has begun and in failBeforeAudio if not.
void runRead(Engine engine, QList<SpeechRun> runs, float rate,
             std::optional<QList<CloudStreamPiece>> given, int generation, CancelFlag cancel,
             CloudTTSEngine::SegmentProducer producer) {
    std::exception_ptr failure;
    try {
        QList<CloudStreamPiece> pieces;
        if (given) {
            pieces = *given;
        } else {
            // Without given pieces, the whole audio is produced first and wrapped as pieces. Words
            // of lengths 5, 3 and 4 starting at location 20 give a characterCount of 12 and a
            // sourceStart of 20.
            for (const CloudAudioSegment& segment : producer(runs, rate, cancel)) {
                CloudStreamPiece piece;
                piece.words = segment.words;
                for (const TextRange& word : segment.words) piece.characterCount += word.length;
                piece.sourceStart = segment.words.isEmpty() ? 0 : segment.words.first().location;
                const QByteArray audio = segment.audio;
                piece.open = [audio](const CancelFlag&) {
                    return std::make_shared<WholeAudioStream>(audio);
                };
                pieces.push_back(piece);
            }
            // Has to precede the first receivePiece, because appendAudio treats a piece index
            // outside the timeline as a cancelled read.
            onMain(cancel,
                   [engine, pieces, generation] { alive(engine).setTimeline(pieces, generation); });
        }
        throwIfCancelled(cancel);
        if (pieces.isEmpty())
            throw CloudTTSPlaybackError();
        for (int i = 0; i < pieces.size(); ++i) {
            throwIfCancelled(cancel);
            try {
                receivePiece(engine, pieces[i], i, cancel, generation);
            } catch (const CancellationError&) {
                return;
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                // The test and the report share one main-thread step, so the player cannot start
                // between them. If it has not started, the error is rethrown and reaches
                // failBeforeAudio, which also drops sound that was buffered but not yet heard.
                const bool afterStart = onMain(cancel, [engine, i, error, generation] {
                    CloudTTSEngine& e = alive(engine);
                    if (e.generation() != generation || !e.player().hasStarted())
                        return false;
                    e.failAfterStart(i, error, generation);
                    return true;
                });
                if (afterStart)
                    return;
                throw;
            }
        }
        // finishInput throws when no frame arrived at all. onMain brings that error back here, and
        // the handler below reports it as a failure before audio.
        onMain(cancel, [engine, generation] { alive(engine).finishInput(generation); });
        return;
    } catch (const CancellationError&) {
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The engine may be gone or the read cancelled by now. Nobody is left to tell in that case,
    // and an exception must not leave the pool task.
    try {
        onMain(cancel, [engine, failure, generation] {
            alive(engine).failBeforeAudio(failure, generation);
        });
    } catch (...) {
    }
}

}  // namespace

// The types with a text of their own are caught before std::exception, whose what() is the general
// answer. A null pointer or a thrown object of another kind gives the fixed text at the end.
QString cloudErrorMessage(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ProxyTTSClient::ProxyTTSError& proxy) {
        return proxy.localizedDescription();
    } catch (const CloudTTSPlaybackError&) {
        return CloudTTSPlaybackError::noAudioMessage();
    } catch (const TransportError& transport) {
        return transport.description();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

// A null error falls through to `other`, as do errors that are not from the proxy client.
TTSFailureReason ttsFailureReason(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ProxyTTSClient::ProxyTTSError& proxy) {
        using K = ProxyTTSClient::ProxyTTSError::Kind;
        if (proxy.kind() == K::notSignedIn || proxy.kind() == K::unauthorized)
            return TTSFailureReason::signInAgain;
    } catch (...) {
    }
    return TTSFailureReason::other;
}

CloudTTSEngine::CloudTTSEngine(AudioOutputKind output)
    : player_(std::make_unique<StreamingAudioPlayer>(output)) {
    // The player's callbacks hold a guarded pointer, so one that arrives after the engine is
    // destroyed does nothing.
    QPointer<CloudTTSEngine> self(this);
    player_->onStarted = [self] {
        if (self)
            self->handlePlayerStarted();
    };
    player_->onFinished = [self] {
        if (self)
            self->handlePlayerFinished();
    };
    player_->onFailure = [self](const QString& error) {
        if (self)
            self->failPlayback(error);
    };
}

// Tells a running task to stop. Its main-thread steps would also end through alive(), but the flag
// lets it give up without reaching the next one.
CloudTTSEngine::~CloudTTSEngine() {
    if (request_)
        request_->cancel();
}

// An empty result is not a silent success: runRead turns a read without pieces into a
// CloudTTSPlaybackError.
CloudTTSEngine::SegmentProducer CloudTTSEngine::segmentProducer() {
    return [](const QList<SpeechRun>&, float, const CancelFlag&) {
        return QList<CloudAudioSegment>{};
    };
}

std::optional<QList<CloudStreamPiece>> CloudTTSEngine::streamPieces(const QList<SpeechRun>&) {
    return std::nullopt;
}

double CloudTTSEngine::sampleRate() const {
    const std::optional<AudioFormat>& format = player_->format();
    return format && format->sampleRate > 0 ? format->sampleRate : kFallbackSampleRate;
}

// A pending request keeps this true from speakRuns until the input ends or fails, even before the
// first sound and while paused. After that, it depends on the player and the pause flag.
bool CloudTTSEngine::isSpeaking() const {
    return (player_->hasStarted() && !paused_) || request_.has_value();
}

std::optional<double> CloudTTSEngine::playbackSeconds() const {
    if (!player_->hasStarted())
        return std::nullopt;
    // Looking up the piece is not a pure query: currentPiece() may move to a new piece, report the
    // old one's last words and call onSegmentStarted. Callers of this const method should expect
    // those callbacks.
    auto* self = const_cast<CloudTTSEngine*>(this);
    const std::optional<int> p = self->currentPiece();
    if (!p || !timeline_[*p].startFrame)
        return std::nullopt;
    const double seconds =
        double(player_->currentFrame() - *timeline_[*p].startFrame) / sampleRate();
    return std::max(0.0, seconds);
}

void CloudTTSEngine::applyPlaybackRate(float factor) {
    playbackRate_ = factor;
    player_->setRate(factor);
}

// Starts a read and returns at once. stop() comes first because it cancels the old task and raises
// the generation that the new task is given.
void CloudTTSEngine::speakRuns(const QList<SpeechRun>& runs, float rate) {
    stop();
    QList<SpeechRun> kept;
    for (const SpeechRun& run : runs)
        if (!run.text.trimmed().isEmpty())
            kept.push_back(run);
    // A read of nothing but white space stops the old one and starts no task.
    if (kept.isEmpty())
        return;
    applyPlaybackRate(RoutingTTSEngine::playbackFactor(rate));
    player_->startBufferAtNormalSpeed = startBufferSeconds();
    // Given pieces select the streamed path. Their timeline is set before the task starts, and the
    // task then gets an empty producer, which it does not call.
    const std::optional<QList<CloudStreamPiece>> pieces = streamPieces(kept);
    if (pieces)
        setTimeline(*pieces, generation_);
    CancelFlag cancel;
    request_ = cancel;
    SegmentProducer producer = pieces ? SegmentProducer() : segmentProducer();
    Engine engine(this);
    const int generation = generation_;
    readPool().start([engine, kept, rate, pieces, generation, cancel, producer] {
        runRead(engine, kept, rate, pieces, generation, cancel, producer);
    });
    // Still in time although the task is already running: its appends are queued to the main
    // thread and run after this method returns.
    if (const std::optional<double> outputRate = outputSampleRate())
        player_->configure(AudioFormat{int(*outputRate), 1});
}

// Has no effect before the first sound. If the player has already finished or paused itself, just
// the flag is set.
void CloudTTSEngine::pause() {
    if (!player_->hasStarted() || paused_)
        return;
    if (!player_->isPaused() && !player_->finished())
        player_->pause();
    paused_ = true;
}

void CloudTTSEngine::resume() {
    if (!paused_)
        return;
    if (player_->isPaused())
        player_->resume();
    paused_ = false;
}

// Leaves the generation alone, so a report queued right after a reset still counts as current. It
// drops the request without cancelling it, so callers that may have a running task cancel first.
void CloudTTSEngine::resetPlayback() {
    request_.reset();
    player_->reset();
    timeline_.clear();
    currentSegment_.reset();
    failureAfterStart_.reset();
    paused_ = false;
    stopHighlightTimer();
    nextWordIndex_ = 0;
}

// Raising the generation invalidates both the old task's remaining steps and finish or failure
// reports that are already queued.
void CloudTTSEngine::stop() {
    if (request_)
        request_->cancel();
    resetPlayback();
    ++generation_;
}

void CloudTTSEngine::setTimeline(const QList<CloudStreamPiece>& pieces, int generation) {
    if (generation != generation_)
        return;
    timeline_.clear();
    for (const CloudStreamPiece& piece : pieces) {
        PieceTimeline entry;
        entry.words = piece.words;
        entry.characterCount = piece.characterCount;
        entry.sourceStart = piece.sourceStart;
        timeline_.push_back(entry);
    }
}

// A stale generation or an index outside the timeline throws CancellationError, which ends the
// task quietly. The second case also covers a timeline that resetPlayback has emptied.
void CloudTTSEngine::appendAudio(const QList<PcmBufferPtr>& buffers,
                                 const std::optional<QByteArray>& mp3, int piece, int generation) {
    if (generation != generation_ || piece < 0 || piece >= timeline_.size())
        throw CancellationError();
    PieceTimeline& entry = timeline_[piece];
    // Stored before the frame check, because a chunk can be too short to yield a decoded frame and
    // its bytes are still part of the MP3.
    if (mp3)
        entry.mp3->data += *mp3;
    qint64 frames = 0;
    for (const PcmBufferPtr& buffer : buffers) frames += buffer ? buffer->frameLength() : 0;
    if (frames == 0)
        return;
    // Frames are counted across the whole read. If piece 0 brought 48000 frames, piece 1 starts at
    // 48000, which is what the play head is compared with.
    if (!entry.startFrame)
        entry.startFrame = player_->appendedFrames();
    const qint64 before = player_->appendedFrames();
    QString error;
    if (!player_->enqueue(buffers, &error))
        throw std::runtime_error(error.toStdString());
    // Takes the growth of the player's own count rather than `frames`, so that piece lengths and
    // start frames use the same measure.
    timeline_[piece].frames += player_->appendedFrames() - before;
}

void CloudTTSEngine::markComplete(int piece, int generation) {
    if (generation == generation_ && piece >= 0 && piece < timeline_.size())
        timeline_[piece].complete = true;
}

void CloudTTSEngine::finishInput(int generation) {
    if (generation != generation_)
        return;
    // Cleared first, so that isSpeaking() depends on the player alone from here on.
    request_.reset();
    if (player_->appendedFrames() == 0)
        throw CloudTTSPlaybackError();
    player_->endOfInput();
}

void CloudTTSEngine::handlePlayerStarted() {
    paused_ = false;
    startHighlightTimer();
    reportDueWords();
    if (onSpeechStarted)
        onSpeechStarted();
}

// Also reached after a failure in mid-read, once the sound received before it has played out. The
// offset and last words are worked out before resetPlayback, which clears the timeline they need.
void CloudTTSEngine::handlePlayerFinished() {
    std::optional<std::pair<int, QString>> failure = failureAfterStart_;
    int offset = 0;
    if (failure) {
        const int piece = failure->first;
        // The sound of the failed piece has been heard to its end, so its received length marks
        // where the read broke off.
        const double seconds = piece >= 0 && piece < timeline_.size()
                                   ? double(timeline_[piece].frames) / sampleRate()
                                   : 0;
        offset = characterOffset(piece, seconds);
    } else {
        reportDueWords();
        if (currentSegment_ && *currentSegment_ < timeline_.size()) {
            // Rounding or a late tick can leave final words unreported, so the rest of the current
            // piece is flushed before the finish report.
            rescaleTimings(*currentSegment_);
            flushPiece(*currentSegment_);
        }
    }
    const int generation = generation_;
    resetPlayback();
    QPointer<CloudTTSEngine> self(this);
    // Queued rather than called directly, so the listener runs outside the player's callback and
    // may start another read. If stop() comes in between, the generation differs and the report is
    // dropped.
    QMetaObject::invokeMethod(
        this,
        [self, generation, failure, offset] {
            if (!self || self->generation_ != generation)
                return;
            if (failure) {
                if (self->onFailedAfterStart)
                    self->onFailedAfterStart(offset, failure->second);
            } else if (self->onFinish) {
                self->onFinish();
            }
        },
        Qt::QueuedConnection);
}

void CloudTTSEngine::failBeforeAudio(const std::exception_ptr& error, int generation) {
    if (generation != generation_)
        return;
    // The read's state is cleared before the callbacks, which then follow in the order cause,
    // reason, message.
    request_.reset();
    player_->reset();
    timeline_.clear();
    stopHighlightTimer();
    nextWordIndex_ = 0;
    if (std::optional<CloudFailure> failure = cloudFailureOf(error))
        if (onCloudFailure)
            onCloudFailure(*failure);
    if (onFailureReason)
        onFailureReason(ttsFailureReason(error));
    if (onError)
        onError(cloudErrorMessage(error));
}

// The cause and reason are reported at once, but the message is kept: ending the input lets the
// buffered sound play out, and handlePlayerFinished then sends onFailedAfterStart.
void CloudTTSEngine::failAfterStart(int piece, const std::exception_ptr& error, int generation) {
    if (generation != generation_)
        return;
    request_.reset();
    const QString message = cloudErrorMessage(error);
    qCCritical(log::tts(), "Cloud read failed after audio started (piece %ld): %s", long(piece),
               qUtf8Printable(message));
    if (std::optional<CloudFailure> failure = cloudFailureOf(error))
        if (onCloudFailure)
            onCloudFailure(*failure);
    if (onFailureReason)
        onFailureReason(ttsFailureReason(error));
    failureAfterStart_ = std::make_pair(piece, message);
    player_->endOfInput();
}

void CloudTTSEngine::failPlayback(const QString& error) {
    if (!player_->hasStarted() || !currentSegment_)
        return;
    // Taken before resetPlayback, which would clear both the position and the timeline.
    const int offset = characterOffset(*currentSegment_, playbackSeconds().value_or(0));
    const int generation = generation_;
    if (request_)
        request_->cancel();
    resetPlayback();
    const QString message = formatted(
        localizedString(QStringLiteral("Couldn't play the audio from the cloud voice: %@")),
        {isolated(error)});
    QPointer<CloudTTSEngine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, generation, offset, message] {
            if (self && self->generation_ == generation && self->onFailedAfterStart)
                self->onFailedAfterStart(offset, message);
        },
        Qt::QueuedConnection);
}

// ---- word timing

double CloudTTSEngine::secondsPerCharacter() const {
    qint64 frames = 0;
    qint64 characters = 0;
    for (const PieceTimeline& piece : timeline_) {
        if (!piece.complete || piece.frames < 1 || piece.characterCount <= 0)
            continue;
        frames += piece.frames;
        characters += piece.characterCount;
    }
    if (characters == 0)
        return kSecondsPerCharacterEstimate;
    return (double(frames) / sampleRate()) / double(characters);
}

void CloudTTSEngine::rescaleTimings(int index) {
    PieceTimeline& piece = timeline_[index];
    double duration = double(piece.frames) / sampleRate();
    if (!piece.complete)
        duration = std::max(duration, secondsPerCharacter() * piece.characterCount);
    if (!(duration > 0))
        return;
    // Small changes are ignored, so the timer does not rebuild the list on ticks that bring no
    // real change in length.
    if (std::abs(duration - piece.timingsDuration) > 0.01) {
        piece.timings = proportionalTimings(piece.words, duration);
        piece.timingsDuration = duration;
    }
}

// Finds the last piece that starts at or before the play head; pieces without sound yet have no
// start and are skipped. With starts 0 and 48000, position 50000 gives piece 1. Entering a new
// piece has side effects, described at the steps below.
std::optional<int> CloudTTSEngine::currentPiece() {
    const qint64 position = player_->currentFrame();
    std::optional<int> found;
    for (int i = int(timeline_.size()) - 1; i >= 0; --i)
        if (timeline_[i].startFrame && *timeline_[i].startFrame <= position) {
            found = i;
            break;
        }
    if (!found)
        return currentSegment_;
    if (found == currentSegment_)
        return found;
    // Must come before nextWordIndex_ is reset, because flushPiece continues from that index in
    // the piece being left.
    if (currentSegment_ && *currentSegment_ < timeline_.size()) {
        rescaleTimings(*currentSegment_);
        flushPiece(*currentSegment_);
    }
    currentSegment_ = found;
    nextWordIndex_ = 0;
    if (onSegmentStarted) {
        // The provider shares ownership of the bytes, so it outlives a cleared timeline, and a
        // later call returns whatever has arrived by then.
        std::shared_ptr<ReceivedAudio> audio = timeline_[*found].mp3;
        onSegmentStarted([audio] { return audio->data; }, playbackRate_);
    }
    return found;
}

double CloudTTSEngine::elapsed(const PieceTimeline& piece) {
    return double(player_->currentFrame() - piece.startFrame.value_or(0)) / sampleRate();
}

// Reports words whose time has come, possibly several per tick. The index just moves forward
// within a piece, so rescaled times do not cause a word to be reported twice.
void CloudTTSEngine::reportDueWords() {
    const std::optional<int> index = currentPiece();
    if (!index || *index >= timeline_.size() || !timeline_[*index].startFrame)
        return;
    const double now = elapsed(timeline_[*index]);
    rescaleTimings(*index);
    const QList<WordTiming>& timings = timeline_[*index].timings;
    while (nextWordIndex_ < timings.size() && timings[nextWordIndex_].audioTime <= now) {
        const TextRange range = timings[nextWordIndex_].range;
        // Advanced before the callback, so a nested call from there does not report the same word
        // again.
        ++nextWordIndex_;
        if (onWordBoundary)
            onWordBoundary(range, now);
    }
}

void CloudTTSEngine::flushPiece(int index) {
    // Works on a copy of the list, because a callback may change the timeline. Words are reported
    // with their own computed times, not with the play head's.
    const QList<WordTiming> timings = timeline_[index].timings;
    while (nextWordIndex_ < timings.size()) {
        const WordTiming timing = timings[nextWordIndex_];
        ++nextWordIndex_;
        if (onWordBoundary)
            onWordBoundary(timing.range, timing.audioTime);
    }
}

void CloudTTSEngine::startHighlightTimer() {
    stopHighlightTimer();
    highlightTimer_ = new QTimer(this);
    highlightTimer_->setInterval(kHighlightIntervalMs);
    QPointer<CloudTTSEngine> self(this);
    QObject::connect(highlightTimer_, &QTimer::timeout, this, [self] {
        if (self)
            self->reportDueWords();
    });
    highlightTimer_->start();
}

void CloudTTSEngine::stopHighlightTimer() {
    if (!highlightTimer_)
        return;
    highlightTimer_->stop();
    // The stop can come from a word callback inside this timer's own timeout signal, where
    // deleting it directly would be unsafe.
    highlightTimer_->deleteLater();
    highlightTimer_ = nullptr;
}

// Turns a position in a piece into the text offset to continue from. An index outside the timeline
// gives the last piece's start, or 0 without pieces; a piece without sound or a time of zero gives
// its own start.
int CloudTTSEngine::characterOffset(int index, double seconds) {
    if (index < 0 || index >= timeline_.size())
        return timeline_.isEmpty() ? 0 : timeline_.last().sourceStart;
    if (timeline_[index].frames < 1 || !(seconds > 0))
        return timeline_[index].sourceStart;
    rescaleTimings(index);
    const QList<WordTiming>& timings = timeline_[index].timings;
    int found = -1;
    for (int k = 0; k < timings.size(); ++k)
        if (timings[k].audioTime <= seconds)
            found = k;
    // Goes back one word, so the continuation repeats a little rather than skipping a word cut
    // short. With words at 0, 0.4 and 0.9 seconds and a position of 1.0, the third is found and
    // the second's location returned.
    if (found >= 0)
        return timings[std::max(found - 1, 0)].range.location;
    // Reached when even the first word is timed later than `seconds`, or when the piece has no
    // words.
    return timings.isEmpty() ? timeline_[index].sourceStart : timings.first().range.location;
}

// ---- rendering without playback

QFuture<QList<CloudAudioSegment>> CloudTTSEngine::produceSegments(const QList<SpeechRun>& runs,
                                                                  float rate) {
    // Made on the calling thread. The task captures the producer and the runs but not the engine,
    // so stop() does not affect it.
    SegmentProducer producer = segmentProducer();
    return QtConcurrent::run(
        &readPool(), [producer, runs, rate](QPromise<QList<CloudAudioSegment>>& promise) {
            // Cancelling the future stops the rendering before its next request.
            CancelFlag cancel;
            // The flag refers to the task's local promise, so a producer must not use it after
            // returning.
            cancel.cancelledAlsoWhen([&promise] { return promise.isCanceled(); });
            // The original error, not Qt's wrapper, reaches the future's reader.
            try {
                promise.addResult(producer(runs, rate, cancel));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

QFuture<QList<QByteArray>> CloudTTSEngine::renderAudio(const QList<SpeechRun>& runs, float rate) {
    QList<SpeechRun> kept;
    for (const SpeechRun& run : runs)
        if (!run.text.trimmed().isEmpty())
            kept.push_back(run);
    // Nothing to speak gives an empty list at once, without using a thread.
    if (kept.isEmpty())
        return QtFuture::makeReadyFuture(QList<QByteArray>{});
    SegmentProducer producer = segmentProducer();
    return QtConcurrent::run(
        &readPool(), [producer, kept, rate](QPromise<QList<QByteArray>>& promise) {
            CancelFlag cancel;
            cancel.cancelledAlsoWhen([&promise] { return promise.isCanceled(); });
            try {
                // Blocks keep the order of the segments and are handed over together; if the
                // producer throws, the future carries the error and no partial list.
                QList<QByteArray> blocks;
                for (const CloudAudioSegment& segment : producer(kept, rate, cancel))
                    blocks.push_back(segment.audio);
                promise.addResult(blocks);
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

}  // namespace zeto
