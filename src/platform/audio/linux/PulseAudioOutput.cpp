#include "platform/audio/linux/PulseAudioOutput.h"

#include "platform/log/Log.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace zeto {

PulseAudioOutput::~PulseAudioOutput() {
    stop();
}

bool PulseAudioOutput::open(const AudioFormat& format) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = uint32_t(format.sampleRate);
    spec.channels = uint8_t(format.channels);
    const uint32_t bytesPerFrame = uint32_t(format.channels) * sizeof(float);
    // About 40 ms in the server: short enough that "heard" trails "written" by little.
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(format.sampleRate) / 25 * bytesPerFrame;
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    int error = 0;
    stream_ = pa_simple_new(nullptr, "ZetoReader", PA_STREAM_PLAYBACK, nullptr, "Speech", &spec,
                            nullptr, &attributes, &error);
    if (!stream_) {
        qCDebug(log::tts(), "PulseAudio stream not opened: %s", pa_strerror(error));
        return false;
    }
    return true;
}

void PulseAudioOutput::close() {
    if (stream_) {
        pa_simple_free(stream_);
        stream_ = nullptr;
    }
}

void PulseAudioOutput::drop() {
    int error = 0;
    pa_simple_flush(stream_, &error);
}

bool PulseAudioOutput::write(const float* interleaved, int frames) {
    int error = 0;
    if (pa_simple_write(stream_, interleaved,
                        size_t(frames) * size_t(format_.channels) * sizeof(float), &error) < 0) {
        qCWarning(log::tts(), "PulseAudio write failed: %s", pa_strerror(error));
        return false;
    }
    return true;
}

qint64 PulseAudioOutput::unheardFrames() {
    int error = 0;
    const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    if (latency == pa_usec_t(-1))
        return 0;
    return qint64(latency) * format_.sampleRate / 1000000;
}

}  // namespace zeto
