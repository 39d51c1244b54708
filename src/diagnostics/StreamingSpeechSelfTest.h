#pragma once
#include "platform/audio/PcmBuffer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zeto {

// Checks of the streamed cloud speech path: the MP3 decoder and the streaming player.
namespace StreamingSpeechSelfTest {

struct DecodeResult {
    QList<PcmBufferPtr> buffers;
    qint64 producedFrames = 0;
};

struct BufferSlice {
    QList<PcmBufferPtr> buffers;
    qsizetype next = 0;
};

// One check line: "  [ok] label" or "  [FAIL] label".
void check(const QString& label, bool ok);

std::optional<DecodeResult> decodeAll(const QByteArray& bytes, qsizetype pieceSize);
BufferSlice takeBuffers(double seconds, qsizetype start, const QList<PcmBufferPtr>& buffers,
                        const AudioFormat& format);

bool checkMP3Decoding(const QByteArray& sample);
bool checkPlayer(const QByteArray& sample);
bool checkPlayerGap(const QList<PcmBufferPtr>& buffers, const AudioFormat& format);

}  // namespace StreamingSpeechSelfTest
}  // namespace zeto
