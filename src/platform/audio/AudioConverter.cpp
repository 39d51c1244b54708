/*
 * Converts audio in two steps: channels are mapped first, then the mapped channels are resampled
 * by linear interpolation. Between calls position_ and carried_ keep the place in the stream and
 * the last input frame, so buffers must be passed in stream order, and a separate stream needs its
 * own converter.
 */
#include "platform/audio/AudioConverter.h"

#include <algorithm>
#include <cmath>

namespace zeto {

AudioConverter::AudioConverter(const AudioFormat& input, const AudioFormat& output)
    : input_(input), output_(output) {}

PcmBufferPtr AudioConverter::convert(const PcmBuffer& buffer) {
    const qint64 inFrames = buffer.frameLength();
    const int inChannels = int(buffer.channels.size());
    if (!isValid() || inChannels != input_.channels)
        return nullptr;
    for (const auto& channel : buffer.channels)
        if (qint64(channel.size()) != inFrames)
            return nullptr;
    // One channel per output channel first: mono is repeated, more channels are averaged to mono
    // when the output is mono.
    std::vector<std::vector<float>> mapped(size_t(output_.channels));
    // Mono to stereo copies channel 0 twice. With more inputs than outputs, and more than one
    // output, the surplus input channels are left out.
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
    if (input_.sampleRate == output_.sampleRate) {
        auto out = PcmBuffer::make(output_, 0);
        out->channels = std::move(mapped);
        return out;
    }
    // Output frames lie `step` input frames apart; each needs the input frame before and after
    // it, so the last input frame waits for the next buffer.
    const double step = double(input_.sampleRate) / double(output_.sampleRate);
    qint64 outFrames = 0;
    // Counts the output positions before the last input frame. From 24000 to 48000 Hz the step is
    // 0.5, so a first buffer of 4 frames gives ceil(3 / 0.5) = 6 frames, at 0 to 2.5.
    if (inFrames > 0 && position_ < double(inFrames - 1))
        outFrames = qint64(std::ceil((double(inFrames - 1) - position_) / step));
    auto out = PcmBuffer::make(output_, outFrames);
    const bool hasCarried = carried_.size() == size_t(output_.channels);
    for (int c = 0; c < output_.channels; ++c) {
        const auto& in = mapped[size_t(c)];
        auto sample = [&](qint64 i) {
            // Index -1 is the previous buffer's last frame.
            return i < 0 ? (hasCarried ? carried_[size_t(c)] : in[0]) : in[size_t(i)];
        };
        auto& target = out->channels[size_t(c)];
        for (qint64 k = 0; k < outFrames; ++k) {
            const double at = position_ + double(k) * step;
            const qint64 left = qint64(std::floor(at));
            const float f = float(at - double(left));
            const qint64 right = std::min(left + 1, inFrames - 1);
            target[size_t(k)] = sample(left) * (1.0f - f) + sample(right) * f;
        }
    }
    if (inFrames > 0) {
        // Moves the position into the next buffer's terms: in the example above 0 + 6 * 0.5 - 4 =
        // -1, so the next 4 frames yield ceil(4 / 0.5) = 8. An empty buffer leaves the stream
        // state as it was.
        position_ += double(outFrames) * step - double(inFrames);
        carried_.resize(size_t(output_.channels));
        for (int c = 0; c < output_.channels; ++c) carried_[size_t(c)] = mapped[size_t(c)].back();
    }
    return out;
}

}  // namespace zeto
