#pragma once
#include "audiobooks/AudiobookRendering.h"
#include "platform/audio/PcmBuffer.h"
#include "platform/http/CancelFlag.h"
#include "speech/SpokenAudioLog.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace zeto {

// Writes what a read made audible as one MP3 file: cloud stretches decoded, cut to what played
// and brought to the speed at which they played; on-device runs spoken again. Runs as an
// asynchronous task and looks at `cancel` before each piece. Throws EncodeError, RenderError,
// AudioFileError, MP3ChunkDecoder::DecodeError or CancellationError; no temporary file
// outlives it.
void exportSpokenAudio(const QList<SpokenAudioLog::Piece>& pieces, const QString& destination,
                       const AudioProgress& progress = {}, const CancelFlag& cancel = CancelFlag());

// What went wrong, in the interface language, for any error of the audio work.
QString audioErrorDescription(const std::exception_ptr& error);

// The frames of one cloud MP3 piece from `fromSeconds` to `playedSeconds` (none: to the end),
// cut at whole frames of its own audio; null when the stretch holds none.
PcmBufferPtr decodeCloudPiece(const QByteArray& mp3, double fromSeconds,
                              std::optional<double> playedSeconds);

}  // namespace zeto
