#pragma once
#include "platform/audio/PcmBuffer.h"

namespace zeto {

// Converts buffers of one format to another: channels mixed down or repeated, the sample rate
// changed by linear interpolation.
class AudioConverter {
public:
    AudioConverter(const AudioFormat& input, const AudioFormat& output);

    const AudioFormat& inputFormat() const { return input_; }
    const AudioFormat& outputFormat() const { return output_; }
    bool isValid() const { return input_.isValid() && output_.isValid(); }

    PcmBufferPtr convert(const PcmBuffer& buffer) const;

private:
    AudioFormat input_;
    AudioFormat output_;
};

}  // namespace zeto
