/*
 * Changes tempo through a SoundTouch object kept out of the header. Frames go in by put and come
 * out by receive; at the end of the input, flush must come before the last receive.
 */
#include "platform/audio/TimePitch.h"

#include <soundtouch/SoundTouch.h>

namespace zeto {

struct TimePitch::Engine {
    soundtouch::SoundTouch touch;
};

TimePitch::TimePitch() : engine_(std::make_unique<Engine>()) {
    // SoundTouch takes no samples until rate and channels are set.
    configure(44100, 1);
}

// Defined here because unique_ptr can delete Engine only where it is complete.
TimePitch::~TimePitch() = default;

void TimePitch::configure(int sampleRate, int channels) {
    // Frames held in the old format are dropped; the tempo carries over.
    engine_->touch.clear();
    engine_->touch.setSampleRate(uint(sampleRate));
    engine_->touch.setChannels(uint(channels));
    engine_->touch.setTempo(rate_);
}

void TimePitch::setRate(float rate) {
    // Zero, negative and NaN rates all become 1.0, since none compares greater than 0.
    rate_ = rate > 0 ? rate : 1.0f;
    engine_->touch.setTempo(rate_);
}

void TimePitch::setWindows(int sequenceMilliseconds, int seekWindowMilliseconds) {
    engine_->touch.setSetting(SETTING_SEQUENCE_MS, sequenceMilliseconds);
    engine_->touch.setSetting(SETTING_SEEKWINDOW_MS, seekWindowMilliseconds);
}

void TimePitch::put(const float* interleaved, int frames) {
    engine_->touch.putSamples(interleaved, uint(frames));
}

int TimePitch::receive(float* interleaved, int maxFrames) {
    return int(engine_->touch.receiveSamples(interleaved, uint(maxFrames)));
}

int TimePitch::readyFrames() const {
    return int(engine_->touch.numSamples());
}

int TimePitch::unprocessedFrames() const {
    return int(engine_->touch.numUnprocessedSamples());
}

void TimePitch::flush() {
    engine_->touch.flush();
}

void TimePitch::clear() {
    engine_->touch.clear();
}

}  // namespace zeto
