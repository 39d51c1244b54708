#pragma once

namespace zeto {

// A looping silent player that keeps the audio output awake between reads.
class AudioWarmupPlayer {
public:
    virtual ~AudioWarmupPlayer() = default;
    virtual bool isPlaying() const = 0;
    virtual void playFromStart() = 0;
    virtual void pause() = 0;
};

}  // namespace zeto
