#pragma once
#include "platform/audio/PcmBuffer.h"

#include <vector>

namespace zeto {

// Converts a stream of buffers of one format to another: channels mixed down or repeated, the
// sample rate changed by linear interpolation. The stream is resampled as one piece of audio, so
// a buffer boundary changes neither its samples nor its length.
class AudioConverter {
public:
    AudioConverter(const AudioFormat& input, const AudioFormat& output);

    const AudioFormat& inputFormat() const { return input_; }
    const AudioFormat& outputFormat() const { return output_; }
    bool isValid() const { return input_.isValid() && output_.isValid(); }

    // The next piece of the stream; may hold no frames. Null when the buffer does not have the
    // input format's channels, all of one length.
    PcmBufferPtr convert(const PcmBuffer& buffer);

private:
    AudioFormat input_;
    AudioFormat output_;
    // Where the next output frame lies, in input frames from the start of the next buffer; -1 is
    // the last frame of the buffer before, kept in `carried_`.
    double position_ = 0;
    std::vector<float> carried_;
};

}  // namespace zeto
