/*
 * Allocates sample buffers that start out silent and turns signed 16-bit mono audio into float
 * ones.
 */
#include "platform/audio/PcmBuffer.h"

namespace zeto {

std::shared_ptr<PcmBuffer> PcmBuffer::make(const AudioFormat& format, qint64 frames) {
    auto buffer = std::make_shared<PcmBuffer>();
    buffer->format = format;
    // A negative channel count gives no channels, so frameLength() is 0 whatever `frames` says.
    buffer->channels.assign(size_t(qMax(format.channels, 0)), std::vector<float>(size_t(frames)));
    return buffer;
}

std::shared_ptr<PcmBuffer> PcmBuffer::fromInt16(int sampleRate, const short* samples,
                                                qint64 count) {
    auto buffer = make(AudioFormat{sampleRate, 1}, count);
    float* out = buffer->channels[0].data();
    // -32768 becomes -1.0 and 32767 just under 1.0.
    for (qint64 i = 0; i < count; ++i) out[i] = float(samples[i]) / 32768.0f;
    return buffer;
}

}  // namespace zeto
