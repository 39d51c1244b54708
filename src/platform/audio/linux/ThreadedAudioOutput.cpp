#include "platform/audio/linux/ThreadedAudioOutput.h"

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

void ThreadedAudioOutput::run() {
    const int frames = format_.sampleRate * blockMilliseconds / 1000;
    std::vector<float> block(size_t(frames * format_.channels));
    qint64 heard = 0;
    while (running_) {
        if (render_(block.data(), frames)) {
            drop();
            heard = written_;
        }
        if (!write(block.data(), frames)) {
            running_ = false;
            break;
        }
        written_ += frames;
        heard = qMax(heard, written_ - qMax<qint64>(unheardFrames(), 0));
        if (heard_)
            heard_(heard);
    }
}

}  // namespace zeto
