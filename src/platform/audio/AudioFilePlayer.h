#pragma once
#include "platform/audio/AudioOutput.h"
#include "platform/audio/PcmBuffer.h"

#include <QByteArray>

#include <memory>

namespace zeto {

// Plays one decoded sound, once or looped, at a rate with pitch kept, as macOS's
// audio-file player does. Main thread.
class AudioFilePlayer {
public:
    explicit AudioFilePlayer(PcmBufferPtr audio,
                             AudioOutputKind output = AudioOutputKind::automatic);
    ~AudioFilePlayer();
    AudioFilePlayer(const AudioFilePlayer&) = delete;
    AudioFilePlayer& operator=(const AudioFilePlayer&) = delete;

    // A RIFF/WAVE file of 16-bit PCM; null when the bytes are not one.
    static std::unique_ptr<AudioFilePlayer> fromWav(
        const QByteArray& bytes, AudioOutputKind output = AudioOutputKind::automatic);

    // -1 loops for ever.
    int numberOfLoops = 0;
    bool enableRate = false;

    void setVolume(float volume);
    float volume() const;
    void setRate(float rate);
    float rate() const;
    double duration() const;

    bool prepareToPlay();
    bool play();
    void pause();
    void stop();
    bool isPlaying() const;
    // Where the next play starts.
    void setCurrentTime(double seconds);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace zeto
