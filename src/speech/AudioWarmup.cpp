/*
 * Builds a silent WAV in memory and plays it through a player that is created on first use. The
 * public calls all go through player() and do nothing, or report false, when there is none.
 */
#include "speech/AudioWarmup.h"

#include <QtEndian>

#include <cstring>

namespace zeto {

void AudioWarmup::playFromStart() {
    if (AudioFilePlayer* warm = player()) {
        warm->setCurrentTime(0);
        warm->play();
    }
}

void AudioWarmup::pause() {
    if (AudioFilePlayer* warm = player())
        warm->pause();
}

bool AudioWarmup::isPlaying() {
    AudioFilePlayer* warm = player();
    return warm && warm->isPlaying();
}

// 44100 * 25 / 100 gives 11025 frames, at two bytes each 22050 bytes of samples, and 22094 with
// the 44-byte header.
const QByteArray& AudioWarmup::silentSound() {
    static const QByteArray sound = [] {
        constexpr quint32 rate = 44100;
        constexpr quint32 frames = rate * 25 / 100;
        constexpr quint32 dataSize = frames * 2;
        // The zero fill is the silence itself, since a signed 16-bit sample of 0 is no signal;
        // only the header is written afterwards.
        QByteArray bytes(44 + int(dataSize), '\0');
        auto* b = reinterpret_cast<uchar*>(bytes.data());
        const auto text = [&](int at, const char* four) { std::memcpy(b + at, four, 4); };
        text(0, "RIFF");
        // RIFF counts what follows this field, the file less 8 bytes: 22086.
        qToLittleEndian<quint32>(36 + dataSize, b + 4);
        text(8, "WAVE");
        text(12, "fmt ");
        qToLittleEndian<quint32>(16, b + 16);
        qToLittleEndian<quint16>(1, b + 20);
        qToLittleEndian<quint16>(1, b + 22);
        qToLittleEndian<quint32>(rate, b + 24);
        qToLittleEndian<quint32>(rate * 2, b + 28);
        qToLittleEndian<quint16>(2, b + 32);
        qToLittleEndian<quint16>(16, b + 34);
        text(36, "data");
        qToLittleEndian<quint32>(dataSize, b + 40);
        return bytes;
    }();
    return sound;
}

AudioFilePlayer* AudioWarmup::player() {
    if (!tried_) {
        // Set before the attempt, so a failure is remembered and not tried again on each call.
        tried_ = true;
        player_ = AudioFilePlayer::fromWav(silentSound(), output_);
        if (player_) {
            player_->numberOfLoops = -1;
            player_->setVolume(1.0f);
            if (!player_->prepareToPlay())
                player_.reset();
        }
    }
    return player_.get();
}

}  // namespace zeto
