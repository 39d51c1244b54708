#pragma once
#include "platform/audio/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zeto {

// The audio thread shared by the real outputs: render a block, write it, report what was heard.
class ThreadedAudioOutput : public AudioOutput {
public:
    ~ThreadedAudioOutput() override;

    bool start(const AudioFormat& format, Render render, Heard heard) override;
    void stop() override;
    bool isRunning() const override { return running_; }

protected:
    // 10 ms blocks keep word events within a block of the audio they mark.
    static constexpr int blockMilliseconds = 10;

    virtual bool open(const AudioFormat& format) = 0;
    virtual void close() = 0;
    // Audio thread only.
    virtual void drop() = 0;
    virtual bool write(const float* interleaved, int frames) = 0;
    // Frames written and not yet heard.
    virtual qint64 unheardFrames() = 0;
    // Any thread, as stop begins: ends a wait in the audio thread that stop must not sit out.
    virtual void interrupt() {}
    // Audio thread, after the device was lost: opens it again (a sound server that restarted);
    // whether it is back. An interrupt before or during it ends it.
    virtual bool reopen(const AudioFormat&) { return false; }

    // Waits until `deadline` or until stop; false when stopping.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline);

    // Real-time pacing without a device: what the null output does, and what a lost device
    // falls back to so that positions keep moving.
    void restartClock();
    void paceClocked(int frames);
    qint64 clockedUnheardFrames() const;

    AudioFormat format_;
    qint64 written_ = 0;

private:
    void run();

    // How soon render is asked again after it had nothing to write.
    static constexpr std::chrono::milliseconds emptyPollInterval{1};
    // How often a lost device is tried again while playback keeps time on the clock.
    static constexpr std::chrono::seconds reopenInterval{2};

    std::chrono::steady_clock::time_point clockOrigin_;
    qint64 clockOriginFrame_ = 0;
    bool deviceLost_ = false;
    std::chrono::steady_clock::time_point nextReopen_;

    Render render_;
    Heard heard_;
    std::atomic<bool> running_ = false;
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace zeto
