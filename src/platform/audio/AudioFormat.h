#pragma once

namespace zeto {

// Float PCM at a sample rate with a channel count; the only sample format the audio layer carries.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const AudioFormat&) const = default;
};

}  // namespace zeto
