/*
 * Plays an MP3 file by decoding it piece by piece into an audio node's queue. open scans the file
 * and prepares Shared; play starts the node and fills the queue, and from then on each consumed
 * piece makes the audio thread decode another, until an end mark leads to reachedEnd. Seeking goes
 * through restartAt, which drops the schedule and begins a new one. A generation number tells
 * callbacks of the current schedule from older ones, and a mutex guards the decoder that both
 * threads use.
 */
#include "platform/mp3/Mp3FilePlayer.h"

#include "platform/audio/AudioPlayerNode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace zeto {

namespace {

// Decoded ahead of what is heard, in pieces of about a quarter second.
constexpr int pieceFrames = 6144;
// Eight pieces are 49152 frames, about 1.1 seconds at 44100 Hz.
constexpr int piecesAhead = 8;

}  // namespace

struct Mp3FilePlayer::Shared {
    explicit Shared(AudioOutputKind output) : node(output) {}
    ~Shared() {
        // The engine stops first, since its callbacks read from the decoder that is freed next.
        node.stopEngine();
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }

    AudioPlayerNode node;
    // Callbacks capture this weak pointer because the node is a member: a strong one held in its
    // queue would keep Shared alive in a cycle.
    std::weak_ptr<Shared> self;
    // Guards the decoder and the schedule's bookkeeping, which the audio thread also touches.
    mutable std::mutex mutex;
    mpg123_handle* mh = nullptr;
    AudioFormat format;
    qint64 length = 0;
    // The frame the schedule started at; what the node reports heard counts from here.
    qint64 base = 0;
    bool ended = false;
    // Goes up with each restart and on destruction; a callback carrying an older number does
    // nothing.
    int generation = 0;
    std::atomic<bool> playing = false;
    float rate = 1.0f;
    // Points at the owner's onFinished, so a handler set after open is still found.
    std::function<void()>* finished = nullptr;

    // Decodes the next piece and schedules it, or the end mark. Under the lock.
    void scheduleNext(int forGeneration);
    void restartAt(qint64 frame);
    void reachedEnd(int forGeneration);
};

// One call queues at most one piece. Its callback calls here again, so the number of pieces queued
// ahead holds steady until the file ends.
void Mp3FilePlayer::Shared::scheduleNext(int forGeneration) {
    if (forGeneration != generation || ended)
        return;
    const int channels = format.channels;
    std::vector<float> interleaved(size_t(pieceFrames) * size_t(channels));
    size_t bytes = 0;
    const int result = mpg123_read(mh, reinterpret_cast<unsigned char*>(interleaved.data()),
                                   interleaved.size() * sizeof(float), &bytes);
    // Bytes become floats, then frames: a full stereo piece of 49152 bytes is 12288 floats, or
    // 6144 frames.
    const qint64 frames = qint64(bytes / sizeof(float)) / channels;
    if (frames > 0) {
        auto buffer = PcmBuffer::make(format, frames);
        for (qint64 i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                buffer->channels[size_t(c)][size_t(i)] = interleaved[size_t(i * channels + c)];
        node.scheduleBuffer(buffer, [weak = self, forGeneration] {
            // On the audio thread: keep the decoded audio ahead of what is heard.
            if (auto s = weak.lock()) {
                std::lock_guard lock(s->mutex);
                s->scheduleNext(forGeneration);
            }
        });
    }
    // A short last piece has already been queued above, so the mark comes after it. A decoding
    // error ends the schedule the same way, after the audio obtained so far.
    if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT) ||
        frames == 0) {
        ended = true;
        node.scheduleMark([weak = self, forGeneration] {
            if (auto s = weak.lock())
                s->reachedEnd(forGeneration);
        });
    }
}

void Mp3FilePlayer::Shared::reachedEnd(int forGeneration) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = self, forGeneration] {
            auto s = weak.lock();
            if (!s)
                return;
            {
                std::lock_guard lock(s->mutex);
                // Checked on arrival, not when posted: a seek may have started a new schedule
                // while this call waited in the event queue.
                if (forGeneration != s->generation)
                    return;
            }
            s->playing = false;
            s->node.pause();
            // Like macOS's file player, which the stored positions were made with, a finished file
            // starts again from the beginning.
            {
                std::lock_guard lock(s->mutex);
                s->restartAt(0);
            }
            if (s->finished && *s->finished)
                (*s->finished)();
        },
        Qt::QueuedConnection);
}

// Call it under the lock. The new generation comes first, so callbacks of the old schedule can no
// longer decode from the moved position.
void Mp3FilePlayer::Shared::restartAt(qint64 frame) {
    ++generation;
    node.stop();
    base = std::clamp<qint64>(frame, 0, length);
    ended = false;
    mpg123_seek(mh, off_t(base), SEEK_SET);
    // Without an output the schedule would be dropped when it starts; play schedules then.
    if (!node.isRunning())
        return;
    // Fills the queue to its full depth; a short file sets `ended` and stops the loop early.
    for (int i = 0; i < piecesAhead && !ended; ++i) scheduleNext(generation);
}

std::unique_ptr<Mp3FilePlayer> Mp3FilePlayer::open(const QString& path, QString* error,
                                                   AudioOutputKind output) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    auto shared = std::make_shared<Shared>(output);
    shared->self = shared;
    int status = MPG123_OK;
    shared->mh = mpg123_new(nullptr, &status);
    if (!shared->mh)
        return fail(QString::fromUtf8(mpg123_plain_strerror(status)));
    mpg123_handle* mh = shared->mh;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    // Every frame counts, as the writer counts them for the chapter times.
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Clears the accepted formats, then allows float in mono or stereo at every rate, so the
    // file's own rate is kept.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (!QFile::exists(path))
        return fail(QStringLiteral("The file doesn't exist."));
    // A FIFO would hold the open for ever.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("The file isn't a regular file."));
    if (mpg123_open(mh, QFile::encodeName(path).constData()) != MPG123_OK)
        return fail(QString::fromUtf8(mpg123_strerror(mh)));
    // The whole frame index: an exact length and exact seeking whatever the header says.
    if (mpg123_scan(mh) != MPG123_OK)
        return fail(QString::fromUtf8(mpg123_strerror(mh)));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const off_t length = mpg123_length(mh);
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0 || length <= 0)
        return fail(QStringLiteral("The file holds no MP3 audio."));
    shared->format = AudioFormat{int(rate), channels};
    shared->length = qint64(length);
    {
        std::lock_guard lock(shared->mutex);
        shared->restartAt(0);
    }
    return std::unique_ptr<Mp3FilePlayer>(new Mp3FilePlayer(shared));
}

Mp3FilePlayer::Mp3FilePlayer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    shared_->finished = &onFinished;
}

Mp3FilePlayer::~Mp3FilePlayer() {
    {
        // `finished` points into the object being destroyed, while a running callback may still
        // hold Shared.
        std::lock_guard lock(shared_->mutex);
        ++shared_->generation;
        shared_->finished = nullptr;
    }
    // Done after the lock is released, because a callback on the audio thread may need it.
    shared_->node.stopEngine();
}

int Mp3FilePlayer::sampleRate() const {
    return shared_->format.sampleRate;
}

double Mp3FilePlayer::duration() const {
    return double(shared_->length) / shared_->format.sampleRate;
}

double Mp3FilePlayer::currentTime() const {
    std::lock_guard lock(shared_->mutex);
    const qint64 heard = shared_->node.sampleTime().value_or(0);
    // With base 44100 and 22050 frames heard at 44100 Hz this gives 1.5 seconds; the minimum keeps
    // it within the file.
    return double(std::min(shared_->base + heard, shared_->length)) / shared_->format.sampleRate;
}

void Mp3FilePlayer::setCurrentTime(double seconds) {
    // NaN and infinity go to the start; clamp alone would let NaN through.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, duration()) : 0.0;
    std::lock_guard lock(shared_->mutex);
    shared_->restartAt(qint64(clamped * shared_->format.sampleRate));
    // restartAt has stopped the node, so playback that was under way must be started again.
    if (shared_->playing)
        shared_->node.play();
}

bool Mp3FilePlayer::play() {
    if (!shared_->node.isRunning()) {
        if (!shared_->node.start(shared_->format))
            return false;
        std::lock_guard lock(shared_->mutex);
        // restartAt queues nothing while the node is not running, so the schedule is built here,
        // from the position last set.
        shared_->restartAt(shared_->base);
    }
    shared_->node.setRate(shared_->rate);
    shared_->playing = true;
    shared_->node.play();
    return true;
}

void Mp3FilePlayer::pause() {
    shared_->playing = false;
    shared_->node.pause();
}

void Mp3FilePlayer::stop() {
    pause();
}

bool Mp3FilePlayer::isPlaying() const {
    return shared_->playing;
}

void Mp3FilePlayer::setRate(float rate) {
    if (!enableRate)
        return;
    // Remembered so that play can apply it again.
    shared_->rate = rate;
    shared_->node.setRate(rate);
}

float Mp3FilePlayer::rate() const {
    return shared_->rate;
}

}  // namespace zeto
