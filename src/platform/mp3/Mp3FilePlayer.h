#pragma once
#include "platform/audio/AudioOutput.h"

#include <QString>

#include <functional>
#include <memory>

namespace zeto {

// Plays one MP3 file from disk, decoding as it goes, seekable to the sample, at a rate with the
// pitch kept: what macOS's audio-file player gives, over mpg123 and PulseAudio here. Use it from the main thread; `onFinished` runs there
// once the last frame has been heard (the position then returns to the start).
class Mp3FilePlayer {
public:
    // Reads the whole file's frame index. Null, with the reason, when it holds no MP3 audio or
    // cannot be read. Any thread.
    static std::unique_ptr<Mp3FilePlayer> open(const QString& path, QString* error = nullptr,
                                               AudioOutputKind output = AudioOutputKind::automatic);
    ~Mp3FilePlayer();
    Mp3FilePlayer(const Mp3FilePlayer&) = delete;
    Mp3FilePlayer& operator=(const Mp3FilePlayer&) = delete;

    bool enableRate = false;
    std::function<void()> onFinished;

    double duration() const;
    double currentTime() const;
    // Clamped to the file.
    void setCurrentTime(double seconds);
    // False when the audio output cannot start.
    bool play();
    void pause();
    void stop();
    bool isPlaying() const;
    void setRate(float rate);
    float rate() const;
    int sampleRate() const;

private:
    struct Shared;
    explicit Mp3FilePlayer(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_;
};

}  // namespace zeto
