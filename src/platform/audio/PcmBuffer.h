#pragma once
#include "platform/audio/AudioFormat.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace zeto {

// Non-interleaved float samples, one vector per channel, all of one length.
struct PcmBuffer {
    AudioFormat format;
    std::vector<std::vector<float>> channels;

    qint64 frameLength() const { return channels.empty() ? 0 : qint64(channels.front().size()); }

    static std::shared_ptr<PcmBuffer> make(const AudioFormat& format, qint64 frames);
    // Mono float samples from signed 16-bit ones.
    static std::shared_ptr<PcmBuffer> fromInt16(int sampleRate, const short* samples, qint64 count);
};

using PcmBufferPtr = std::shared_ptr<const PcmBuffer>;

}  // namespace zeto
