#pragma once
#include "platform/audio/AudioFilePlayer.h"

#include <QByteArray>

#include <memory>

namespace zeto {

// Loops a short silent sound while a read is prepared, so that the audio output already runs
// when speech begins.
class AudioWarmup {
public:
    explicit AudioWarmup(AudioOutputKind output = AudioOutputKind::automatic) : output_(output) {}
    AudioWarmup(const AudioWarmup&) = delete;
    AudioWarmup& operator=(const AudioWarmup&) = delete;

    // 0.25 s of 16-bit mono silence at 44100 Hz as a RIFF/WAVE file; built once per process.
    static const QByteArray& silentSound();

    // Made on first use; null for this object's life when it could not be made.
    AudioFilePlayer* player();

    // The player's own play from the start, pause and state.
    void playFromStart();
    void pause();
    bool isPlaying();

private:
    AudioOutputKind output_;
    bool tried_ = false;
    std::unique_ptr<AudioFilePlayer> player_;
};

}  // namespace zeto
