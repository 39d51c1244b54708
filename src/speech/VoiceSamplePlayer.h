#pragma once
#include "platform/audio/AudioFilePlayer.h"

#include <QString>

#include <memory>
#include <optional>

namespace zeto {

// The folder of the cloud voices' recorded samples, or none.
std::optional<QString> voiceSamplesFolder();
// The sample of a voice, "<identifier>.mp3" in that folder, when it exists.
std::optional<QString> voiceSampleURL(const QString& voiceIdentifier);

// Plays a cloud voice's recorded sample at the speed the user chose.
class VoiceSamplePlayer {
public:
    explicit VoiceSamplePlayer(AudioOutputKind output = AudioOutputKind::automatic)
        : output_(output) {}

    // Whether playback started; without a sample the one playing goes on.
    bool play(const QString& voiceIdentifier, float rate);
    void stop();

    AudioFilePlayer* player() const { return player_.get(); }

private:
    AudioOutputKind output_;
    std::unique_ptr<AudioFilePlayer> player_;
};

}  // namespace zeto
