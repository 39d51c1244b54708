#include "platform/audio/AudioConverter.h"

#include <algorithm>

namespace zeto {

AudioConverter::AudioConverter(const AudioFormat& input, const AudioFormat& output)
    : input_(input), output_(output) {}

PcmBufferPtr AudioConverter::convert(const PcmBuffer& buffer) const {
    const qint64 inFrames = buffer.frameLength();
    const int inChannels = int(buffer.channels.size());
    if (!isValid() || inChannels == 0)
        return nullptr;
    // One channel per output channel first: mono is repeated, more channels are averaged to mono
    // when the output is mono.
    std::vector<std::vector<float>> mapped(size_t(output_.channels));
    for (int c = 0; c < output_.channels; ++c) {
        if (output_.channels == 1 && inChannels > 1) {
            mapped[0].assign(size_t(inFrames), 0.0f);
            for (const auto& channel : buffer.channels) {
                for (qint64 i = 0; i < inFrames; ++i)
                    mapped[0][size_t(i)] += channel[size_t(i)] / float(inChannels);
            }
        } else {
            mapped[size_t(c)] = buffer.channels[size_t(std::min(c, inChannels - 1))];
        }
    }
    const double ratio = double(output_.sampleRate) / double(input_.sampleRate);
    const qint64 outFrames = ratio == 1.0 ? inFrames : qint64(double(inFrames) * ratio);
    auto out = PcmBuffer::make(output_, outFrames);
    for (int c = 0; c < output_.channels; ++c) {
        const auto& in = mapped[size_t(c)];
        auto& target = out->channels[size_t(c)];
        if (ratio == 1.0) {
            target = in;
            continue;
        }
        for (qint64 i = 0; i < outFrames; ++i) {
            const double at = double(i) / ratio;
            const qint64 left = std::min<qint64>(qint64(at), inFrames - 1);
            const qint64 right = std::min<qint64>(left + 1, inFrames - 1);
            const float f = float(at - double(left));
            target[size_t(i)] = in[size_t(left)] * (1.0f - f) + in[size_t(right)] * f;
        }
    }
    return out;
}

}  // namespace zeto
