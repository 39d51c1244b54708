#include "platform/audio/linux/ThreadedAudioOutput.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeto {

ThreadedAudioOutput::~ThreadedAudioOutput() {
    // Subclasses stop in their own destructor, while their device still exists.
}

bool ThreadedAudioOutput::start(const AudioFormat& format, Render render, Heard heard) {
    stop();
    if (!format.isValid() || !open(format))
        return false;
    format_ = format;
    render_ = std::move(render);
    heard_ = std::move(heard);
    written_ = 0;
    deviceLost_ = false;
    restartClock();
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void ThreadedAudioOutput::stop() {
    {
        std::lock_guard lock(sleepMutex_);
        running_ = false;
    }
    wake_.notify_all();
    interrupt();
    if (thread_.joinable()) {
        thread_.join();
        close();
    }
}

bool ThreadedAudioOutput::sleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(sleepMutex_);
    wake_.wait_until(lock, deadline, [this] { return !running_; });
    return running_;
}

void ThreadedAudioOutput::restartClock() {
    clockOrigin_ = std::chrono::steady_clock::now();
    clockOriginFrame_ = written_;
}

void ThreadedAudioOutput::paceClocked(int frames) {
    // Stay one block ahead of what is being heard, like a device buffer.
    const qint64 lead = qint64(format_.sampleRate) * blockMilliseconds / 1000;
    const auto now = std::chrono::steady_clock::now();
    if (written_ - clockedUnheardFrames() > written_ + frames) {
        // Fell behind (a stalled machine): do not rush to catch up.
        clockOrigin_ = now;
        clockOriginFrame_ = written_;
    }
    const qint64 due = written_ + frames - lead - clockOriginFrame_;
    sleepUntil(clockOrigin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(double(due) / format_.sampleRate)));
}

qint64 ThreadedAudioOutput::clockedUnheardFrames() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - clockOrigin_).count();
    return written_ - (clockOriginFrame_ + qint64(seconds * format_.sampleRate));
}

void ThreadedAudioOutput::run() {
    const int frames = format_.sampleRate * blockMilliseconds / 1000;
    std::vector<float> block(size_t(frames * format_.channels));
    qint64 heard = 0;
    // Blocks since the last sound: the first sound after a silence is timed for the "hop" lines.
    constexpr int quietBlocksBeforeSound = 100 / blockMilliseconds;
    int quietBlocks = quietBlocksBeforeSound;
    while (running_) {
        const RenderedBlock rendered = render_(block.data(), frames);
        if (rendered == RenderedBlock::nothing) {
            // Marks due before any audio still pass.
            if (heard_)
                heard_(heard);
            sleepUntil(std::chrono::steady_clock::now() + emptyPollInterval);
            continue;
        }
        // Nothing was written before: the clock starts with the first block, not with the open.
        if (written_ == 0)
            restartClock();
        if (rendered == RenderedBlock::framesAfterDrop) {
            if (deviceLost_) {
                // A new read may be too short to outlast the retry interval: try the device now.
                restartClock();
                nextReopen_ = std::chrono::steady_clock::now();
            } else {
                drop();
            }
            heard = written_;
        }
        if (deviceLost_ && std::chrono::steady_clock::now() >= nextReopen_ && running_) {
            if (reopen(format_)) {
                qCInfo(log::tts(), "Audio output back; playback is heard again");
                deviceLost_ = false;
                reportSoundOutputLoss(false);
            } else {
                nextReopen_ = std::chrono::steady_clock::now() + reopenInterval;
                restartClock();
            }
        }
        if (deviceLost_) {
            paceClocked(frames);
        } else if (!write(block.data(), frames)) {
            // The sound server went away: keep time on the clock so playback still ends, and
            // try it again now and then, since a restarted server comes back on the same socket.
            qCWarning(log::tts(), "Audio output lost; playback continues without sound");
            deviceLost_ = true;
            reportSoundOutputLoss(true);
            nextReopen_ = std::chrono::steady_clock::now() + reopenInterval;
            restartClock();
            paceClocked(frames);
        }
        written_ += frames;
        const bool loud = std::any_of(block.begin(), block.end(),
                                      [](float sample) { return std::abs(sample) > 0.01f; });
        if (loud && quietBlocks >= quietBlocksBeforeSound)
            qCDebug(log::tts(), "hop first sound written at %lld us", log::monotonicMicroseconds());
        quietBlocks = loud ? 0 : std::min(quietBlocks + 1, quietBlocksBeforeSound);
        const qint64 unheard = deviceLost_ ? clockedUnheardFrames() : unheardFrames();
        heard = qMax(heard, written_ - qMax<qint64>(unheard, 0));
        if (heard_)
            heard_(heard);
    }
}

}  // namespace zeto
