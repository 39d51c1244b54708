/*
 * Finds a voice's recorded MP3 by identifier, decodes it whole into memory and plays it. play
 * looks for the file first, then stops the current sample, decodes the new one and hands the
 * buffer to a new AudioFilePlayer. One player is held at a time, until stop or the next sample
 * replaces it.
 */
#include "speech/VoiceSamplePlayer.h"

#include "foundation/ApplicationResources.h"
#include "foundation/SpeechRate.h"
#include "platform/log/Log.h"
#include "platform/mp3/Mp3StreamDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zeto {

namespace {

const QString folderName = QStringLiteral("VoiceSamples");

// One buffer of the whole file, or null when it holds no audio.
PcmBufferPtr decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    Mp3StreamDecoder decoder;
    QList<PcmBufferPtr> buffers;
    // flush follows decode because it may still add frames held back by the decoder; the format
    // and the frame total are read only after both.
    if (decoder.decode(file.readAll(), buffers) != Mp3StreamDecoder::Status::ok ||
        decoder.flush(buffers) != Mp3StreamDecoder::Status::ok || !decoder.outputFormat() ||
        decoder.producedFrames() == 0)
        return nullptr;
    auto whole = PcmBuffer::make(*decoder.outputFormat(), decoder.producedFrames());
    qint64 at = 0;
    for (const auto& buffer : buffers) {
        // Each buffer is copied behind the last: lengths 100 and 50 land at frames 0 and 100. The
        // lengths must not add up to more than producedFrames(), which sized the channels. Only
        // channels present on both sides are copied.
        for (size_t c = 0; c < whole->channels.size() && c < buffer->channels.size(); ++c)
            std::copy(buffer->channels[c].begin(), buffer->channels[c].end(),
                      whole->channels[c].begin() + at);
        at += buffer->frameLength();
    }
    return whole;
}

}  // namespace

std::optional<QString> voiceSamplesFolder() {
    return applicationResourceDirectory(folderName);
}

std::optional<QString> voiceSampleURL(const QString& voiceIdentifier) {
    const auto folder = voiceSamplesFolder();
    if (!folder)
        return std::nullopt;
    // Identifiers name a file inside the folder, never a path elsewhere.
    if (voiceIdentifier.isEmpty() || voiceIdentifier.contains(QLatin1Char('/')) ||
        voiceIdentifier.contains(QLatin1Char('\\')) || voiceIdentifier.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const QString path = QDir(*folder).filePath(voiceIdentifier + QStringLiteral(".mp3"));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool VoiceSamplePlayer::play(const QString& voiceIdentifier, float rate) {
    const auto path = voiceSampleURL(voiceIdentifier);
    if (!path)
        return false;
    // From here the earlier sample is gone, even if decoding the new one fails.
    stop();
    const PcmBufferPtr audio = decodeFile(*path);
    if (!audio) {
        qCCritical(log::app(), "Voice sample failed to load: %s",
                   qUtf8Printable(QFileInfo(*path).fileName()));
        return false;
    }
    player_ = std::make_unique<AudioFilePlayer>(audio, output_);
    player_->enableRate = true;
    // The player takes a factor relative to the default speech rate: twice the default gives 2.0,
    // and so does four times, through the clamp. A rate of zero or less plays at normal speed, and
    // the test on the default avoids dividing by zero.
    const float factor = (rate > 0 && defaultSpeechRate > 0)
                             ? std::clamp(rate / defaultSpeechRate, 0.5f, 2.0f)
                             : 1.0f;
    player_->setRate(factor);
    player_->prepareToPlay();
    return player_->play();
}

void VoiceSamplePlayer::stop() {
    if (player_) {
        player_->stop();
        player_.reset();
    }
}

}  // namespace zeto
