/*
 * Plays audio buffers that arrive piece by piece, on a timeline counted in frames since the last
 * reset. enqueue converts each buffer to the output format, keeps it in pending_ and hands it to
 * the node while playback runs. startIfBuffered begins playback once enough is waiting, and again
 * after an underrun. The end is reported by a one-frame marker behind the audio, or found by the
 * monitor timer if that report does not come. Finishing, resetting and rescheduling raise
 * scheduleEpoch_, which makes older markers void. After the end, reset must come before the next
 * stream.
 */
#include "speech/StreamingAudioPlayer.h"

#include "platform/log/Log.h"

#include <algorithm>

namespace zeto {

StreamingAudioPlayer::StreamingAudioPlayer(AudioOutputKind output, QObject* parent)
    : QObject(parent), node_(std::make_unique<AudioPlayerNode>(output)) {}

StreamingAudioPlayer::~StreamingAudioPlayer() {
    stopMonitor();
    node_->stopEngine();
}

double StreamingAudioPlayer::seconds(qint64 frames) const {
    if (!format_ || format_->sampleRate <= 0)
        return 0;
    return double(frames) / format_->sampleRate;
}

bool StreamingAudioPlayer::configure(const AudioFormat& format, QString* error) {
    if (format_ == format && node_->isRunning())
        return true;
    node_->stopEngine();
    node_->setRate(rate_);
    node_->setVolume(isMuted ? 0.0f : 1.0f);
    if (!format.isValid() || !node_->start(format)) {
        if (error)
            *error = QStringLiteral("The audio output could not start.");
        return false;
    }
    // Set only after the node has started, so a failed first attempt leaves format_ empty and the
    // next enqueue tries again.
    format_ = format;
    converter_.reset();
    return true;
}

std::optional<qint64> StreamingAudioPlayer::nodePosition() const {
    const auto time = node_->sampleTime();
    if (!time)
        return std::nullopt;
    // The node's time is added to the frame last given to schedulePending: base 48000 and node
    // time 2400 make frame 50400.
    return timelineBase_ + *time;
}

bool StreamingAudioPlayer::enqueue(const QList<PcmBufferPtr>& buffers, QString* error) {
    QList<PcmBufferPtr> kept;
    for (const auto& buffer : buffers) {
        if (buffer && buffer->frameLength() > 0)
            kept.append(buffer);
    }
    if (kept.isEmpty())
        return true;
    if (!format_) {
        if (!configure(kept.first()->format, error))
            return false;
    } else if (hasStarted_ && !underrun_ && !isPaused_) {
        // Checked before the new audio is added: afterwards appendedFrames_ could lie beyond the
        // position again and the gap would go unnoticed.
        const auto position = nodePosition();
        if (position && *position >= appendedFrames_)
            enterUnderrun();
    }
    for (const auto& buffer : kept) {
        PcmBufferPtr converted = convertIfNeeded(buffer);
        if (!converted) {
            // What came before it stays queued; the caller hears of the rest.
            if (error)
                *error = QStringLiteral("The audio could not be converted to the output format.");
            startIfBuffered();
            return false;
        }
        if (converted->frameLength() == 0)
            continue;  // the converter holds it until the next buffer
        // Buffers stay here even after the node has them, because a changed audio output needs the
        // unheard part scheduled again.
        pending_.append(Pending{appendedFrames_, converted});
        appendedFrames_ += converted->frameLength();
        // Before the start and during an underrun the buffer just waits in pending_.
        // schedulePending hands it over later, so scheduling it here as well would play it twice.
        if (hasStarted_ && !underrun_)
            node_->scheduleBuffer(converted);
    }
    startIfBuffered();
    return true;
}

qint64 StreamingAudioPlayer::currentFrame() {
    if (!hasStarted_ || isPaused_ || underrun_ || finished_)
        return lastPosition_;
    const auto position = nodePosition();
    if (!position)
        return lastPosition_;
    // Keeps the position from moving backwards or past the queued audio, whatever the node
    // reports.
    lastPosition_ = std::min(appendedFrames_, std::max(*position, lastPosition_));
    return lastPosition_;
}

void StreamingAudioPlayer::startIfBuffered() {
    if (finished_ || !format_)
        return;
    const qint64 buffered = appendedFrames_ - lastPosition_;
    // Faster playback uses up frames sooner, so the need grows with the rate. With base at its
    // floor of 0.25 s, a restart needs max(0.375, 0.5) = 0.5 s, which is 12000 frames at 24000 Hz.
    const double base = std::max(startBufferAtNormalSpeed * double(rate_), 0.25);
    const double need = hasStarted_ ? std::max(1.5 * base, 0.5) : base;
    const qint64 needFrames = qint64(need * format_->sampleRate);
    // After the end of input a single frame is enough, since no more will come to fill the buffer.
    if (buffered < 1 || (!inputFinished_ && buffered < needFrames))
        return;
    if (!hasStarted_) {
        hasStarted_ = true;
        schedulePending(0);
        if (!isPaused_)
            node_->play();
        startMonitor();
        if (onStarted)
            onStarted();
    } else if (underrun_) {
        underrun_ = false;
        reschedule(lastPosition_);
        if (!isPaused_)
            node_->play();
    }
}

void StreamingAudioPlayer::enterUnderrun() {
    lastPosition_ = appendedFrames_;
    underrun_ = true;
    node_->pause();
    qCInfo(log::tts(), "Cloud audio underrun at %.*fs — waiting for the network", 2,
           seconds(appendedFrames_));
}

// Running playback gets its end marker now. Audio still waiting is started whatever its length,
// and schedulePending adds the marker. An underrun with nothing left to play finishes at once.
void StreamingAudioPlayer::endOfInput() {
    if (inputFinished_)
        return;
    inputFinished_ = true;
    if (hasStarted_ && !underrun_)
        scheduleEndMarker();
    startIfBuffered();
    if (hasStarted_ && underrun_ && lastPosition_ >= appendedFrames_)
        finish();
}

void StreamingAudioPlayer::scheduleEndMarker() {
    if (!format_)
        return;
    const int epoch = scheduleEpoch_;
    node_->scheduleBuffer(PcmBuffer::make(*format_, 1), [self = QPointer(this), epoch] {
        // The audio thread: only hop to the player's thread.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, epoch] {
                    if (self)
                        self->endMarkerPlayed(epoch);
                },
                Qt::QueuedConnection);
    });
}

void StreamingAudioPlayer::endMarkerPlayed(int epoch) {
    if (epoch != scheduleEpoch_ || !inputFinished_ || !node_->isRunning())
        return;
    // A marker that reports before the last frame has been reached is ignored; checkEnd then
    // finishes the stream.
    const auto position = nodePosition();
    if (position && *position >= appendedFrames_)
        finish();
}

void StreamingAudioPlayer::finish() {
    if (finished_)
        return;
    finished_ = true;
    lastPosition_ = appendedFrames_;
    stopMonitor();
    ++scheduleEpoch_;
    node_->stop();
    node_->stopEngine();
    if (onFinished)
        onFinished();
}

void StreamingAudioPlayer::startMonitor() {
    stopMonitor();
    monitor_ = new QTimer(this);
    monitor_->setInterval(50);
    monitor_->setTimerType(Qt::PreciseTimer);
    connect(monitor_, &QTimer::timeout, this, [this] { checkEnd(); });
    monitor_->start();
}

void StreamingAudioPlayer::stopMonitor() {
    if (monitor_) {
        monitor_->stop();
        // finish can run inside this timer's own timeout, by way of checkEnd, so the timer must
        // not be deleted on the spot.
        monitor_->deleteLater();
        monitor_ = nullptr;
    }
}

void StreamingAudioPlayer::checkEnd() {
    if (!hasStarted_ || finished_ || isPaused_ || underrun_)
        return;
    const auto position = nodePosition();
    if (!position)
        return;
    if (*position >= appendedFrames_) {
        if (inputFinished_) {
            const auto now = std::chrono::steady_clock::now();
            // The first tick at the end notes the time, and a later tick finishes once more than
            // endMarkerGrace seconds have passed. Until then the marker has time to report first.
            if (!endReachedAt_) {
                endReachedAt_ = now;
            } else if (std::chrono::duration<double>(now - *endReachedAt_).count() >
                       endMarkerGrace) {
                qCInfo(log::tts(),
                       "Cloud audio end marker did not report — finishing on the watchdog");
                finish();
            }
        } else {
            enterUnderrun();
        }
        lastPosition_ = appendedFrames_;
        return;
    }
    // Called to move lastPosition_ on, which decides below which buffers have been played and can
    // go.
    currentFrame();
    pending_.removeIf([this](const Pending& entry) {
        return entry.start + entry.buffer->frameLength() < lastPosition_;
    });
}

void StreamingAudioPlayer::pause() {
    if (isPaused_ || finished_)
        return;
    // Must come before isPaused_ is set, since currentFrame then returns the stored position
    // without asking the node.
    currentFrame();
    node_->pause();
    isPaused_ = true;
}

void StreamingAudioPlayer::resume() {
    if (!isPaused_)
        return;
    isPaused_ = false;
    // In an underrun there is nothing to play yet; startIfBuffered starts the node once the buffer
    // has filled.
    if (!underrun_)
        node_->play();
}

void StreamingAudioPlayer::setRate(float rate) {
    rate_ = rate;
    node_->setRate(rate);
}

// Puts the per-stream state back without calling onFinished. Clearing format_ makes the next
// enqueue configure the node from its first buffer; the rate and the mute flag stay.
void StreamingAudioPlayer::reset() {
    stopMonitor();
    ++scheduleEpoch_;
    node_->stop();
    node_->stopEngine();
    pending_.clear();
    appendedFrames_ = 0;
    timelineBase_ = 0;
    lastPosition_ = 0;
    inputFinished_ = false;
    underrun_ = false;
    finished_ = false;
    isPaused_ = false;
    hasStarted_ = false;
    endReachedAt_.reset();
    format_.reset();
    converter_.reset();
}

void StreamingAudioPlayer::schedulePending(qint64 from) {
    timelineBase_ = from;
    lastPosition_ = from;
    endReachedAt_.reset();
    // With from 1500, a buffer covering 0 to 1000 is skipped, one covering 1000 to 2000 is
    // scheduled from its frame 500, and later ones go in whole.
    for (const Pending& entry : pending_) {
        const qint64 end = entry.start + entry.buffer->frameLength();
        if (from >= end)
            continue;
        if (entry.start >= from) {
            node_->scheduleBuffer(entry.buffer);
        } else if (auto tail = bufferTail(*entry.buffer, from - entry.start)) {
            node_->scheduleBuffer(tail);
        }
    }
    if (inputFinished_)
        scheduleEndMarker();
}

// Leaves the node stopped: the caller plays it unless the player is paused. The epoch rises before
// the stop, so a report from the old marker is ignored, and schedulePending adds a fresh marker if
// input has ended.
void StreamingAudioPlayer::reschedule(qint64 from) {
    ++scheduleEpoch_;
    node_->stop();
    pending_.removeIf(
        [from](const Pending& entry) { return entry.start + entry.buffer->frameLength() <= from; });
    schedulePending(from);
}

PcmBufferPtr StreamingAudioPlayer::bufferTail(const PcmBuffer& buffer, qint64 offset) {
    const qint64 length = buffer.frameLength();
    if (offset >= length)
        return nullptr;
    auto tail = PcmBuffer::make(buffer.format, length - offset);
    for (size_t c = 0; c < buffer.channels.size(); ++c)
        std::copy(buffer.channels[c].begin() + offset, buffer.channels[c].end(),
                  tail->channels[c].begin());
    return tail;
}

PcmBufferPtr StreamingAudioPlayer::convertIfNeeded(const PcmBufferPtr& buffer) {
    if (!format_ || buffer->format == *format_)
        return buffer;
    // One converter serves consecutive buffers of the same format, because it can hold frames back
    // for the next call.
    if (!converter_ || converter_->inputFormat() != buffer->format)
        converter_.emplace(buffer->format, *format_);
    if (!converter_->isValid())
        return buffer;
    return converter_->convert(*buffer);
}

void StreamingAudioPlayer::handleConfigurationChange() {
    if (!format_)
        return;
    ++scheduleEpoch_;
    const qint64 p = lastPosition_;
    if (!node_->start(*format_)) {
        const QString error = QStringLiteral("The audio output could not start.");
        qCCritical(log::tts(), "Audio output changed and the engine could not restart: %s",
                   qUtf8Printable(error));
        // A stream that had begun ends here with onFailure instead of onFinished; for one that had
        // not, the error is only logged.
        if (hasStarted_ && !finished_) {
            finished_ = true;
            stopMonitor();
            if (onFailure)
                onFailure(error);
        }
        return;
    }
    if (hasStarted_ && !finished_) {
        qCInfo(log::tts(), "Audio output changed — resuming the cloud read at %.*fs", 2,
               seconds(p));
        // In an underrun startIfBuffered does the rescheduling once enough audio has come, so
        // nothing is queued here.
        if (!underrun_) {
            reschedule(p);
            if (!isPaused_)
                node_->play();
        }
    }
}

}  // namespace zeto
