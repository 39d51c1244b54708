#pragma once
#include <memory>

namespace zeto {

// Changes tempo while keeping pitch, on interleaved float frames.
class TimePitch {
public:
    TimePitch();
    ~TimePitch();
    TimePitch(const TimePitch&) = delete;
    TimePitch& operator=(const TimePitch&) = delete;

    void configure(int sampleRate, int channels);
    void setRate(float rate);
    // Fixed processing windows in place of ones chosen by the rate: shorter windows lose less of
    // the end of a stream when it is slowed down.
    void setWindows(int sequenceMilliseconds, int seekWindowMilliseconds);
    float rate() const { return rate_; }

    void put(const float* interleaved, int frames);
    // Up to maxFrames processed frames; the number given.
    int receive(float* interleaved, int maxFrames);
    int readyFrames() const;
    // Input frames taken in but not yet turned into output.
    int unprocessedFrames() const;
    // Pushes out what is held back (the end of the input), padding with silence.
    void flush();
    void clear();

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
    float rate_ = 1.0f;
};

}  // namespace zeto
