#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/audio/TimePitch.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zeto {

// A schedule of PCM buffers played through a time-pitch stage into one audio output: the engine,
// player node and time-pitch unit of a macOS audio graph in one object, over PulseAudio here.
// Positions count source frames that have really been heard. Thread-safe; completions run on the
// audio thread.
class AudioPlayerNode {
public:
    explicit AudioPlayerNode(AudioOutputKind kind = AudioOutputKind::automatic);
    ~AudioPlayerNode();
    AudioPlayerNode(const AudioPlayerNode&) = delete;
    AudioPlayerNode& operator=(const AudioPlayerNode&) = delete;

    // Opens the output for the format; true at once when already running with it.
    bool start(const AudioFormat& format);
    void stopEngine();
    bool isRunning() const;
    AudioFormat format() const;
    QString outputName() const;

    // `played` runs once the buffer's last frame has been heard.
    void scheduleBuffer(PcmBufferPtr buffer, std::function<void()> played = {});
    // `reached` runs once everything scheduled before it has been heard. A boundary is a place
    // where pauseAtNextBoundary may stop.
    void scheduleMark(std::function<void()> reached, bool boundary = false);

    void play();
    void pause();
    // Stops at the next boundary mark still to be played.
    void pauseAtNextBoundary();
    // Discards the schedule and the completions not yet run; the sample time restarts at 0.
    void stop();
    bool isPlaying() const;

    // Source frames heard since the last stop; none before the first play after it or while the
    // engine is not running.
    std::optional<qint64> sampleTime() const;
    // Scheduled frames played since the last stop before the first audible one (louder than
    // -40 dBFS), once one has played: the silence a listener waits through, counted in frames.
    // The output's own filler while nothing is scheduled is not counted.
    std::optional<qint64> framesBeforeSound() const;
    // Output frames of filler written since the output started before the first scheduled frame,
    // once one has been written.
    std::optional<qint64> fillerBeforeFirstFrame() const;

    void setRate(float rate);
    void setVolume(float volume);

private:
    struct Item {
        PcmBufferPtr buffer;
        qint64 offset = 0;
        std::function<void()> done;
        bool boundary = false;
    };
    struct Checkpoint {
        qint64 outputStart;
        qint64 outputEnd;
        double sourceStart;
        double sourceEnd;
    };
    struct Due {
        double at;
        std::function<void()> run;
    };

    RenderedBlock render(float* out, int frames);
    void heard(qint64 outputFrames);
    int fill(float* out, int frames);
    // Handles marks at the front; false when playback must stop here.
    bool passMarks();
    void copyFrames(const PcmBuffer& buffer, qint64 offset, float* out, int frames) const;
    void finishFront();
    double sourcePosition() const;
    void resetTimeline();

    const AudioOutputKind kind_;
    mutable std::mutex mutex_;
    std::unique_ptr<AudioOutput> output_;
    AudioFormat format_;
    std::deque<Item> items_;
    std::vector<Due> due_;
    std::deque<Checkpoint> checkpoints_;
    TimePitch stretch_;
    std::vector<float> scratch_;
    bool stretching_ = false;
    bool stretchFlushed_ = false;
    bool playing_ = false;
    bool playedSinceStop_ = false;
    bool pauseAtBoundary_ = false;
    bool flushPending_ = false;
    float rate_ = 1.0f;
    float volume_ = 1.0f;
    double sourceConsumed_ = 0;
    double lastSourcePosition_ = 0;
    double heardSource_ = 0;
    qint64 rendered_ = 0;
    qint64 epochOutputStart_ = 0;
    qint64 framesBeforeSound_ = 0;
    bool soundPlayed_ = false;
    // From the output's start until its first scheduled frame.
    bool holdingFiller_ = false;
    std::chrono::steady_clock::time_point holdFillerUntil_;
    bool framesRenderedSinceStart_ = false;
    qint64 fillerBeforeFirstFrame_ = 0;
};

}  // namespace zeto
