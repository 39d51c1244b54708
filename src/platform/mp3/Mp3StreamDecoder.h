#pragma once
#include "platform/audio/PcmBuffer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zeto {

// MP3 bytes in pieces of any size in, float PCM out at the stream's own rate and channel count,
// as soon as whole frames are there. Bytes that are not MP3 give no frames.
class Mp3StreamDecoder {
public:
    enum class Status { ok, openFailed, parseFailed, unsupportedFormat };

    Mp3StreamDecoder();
    ~Mp3StreamDecoder();
    Mp3StreamDecoder(const Mp3StreamDecoder&) = delete;
    Mp3StreamDecoder& operator=(const Mp3StreamDecoder&) = delete;

    Status openStatus() const { return openStatus_; }
    // The library's code of the last failure.
    int errorCode() const { return errorCode_; }

    // Appends to `out` the audio of every frame the chunk completes.
    Status decode(const QByteArray& chunk, QList<PcmBufferPtr>& out);
    // The end of the stream: what the decoder still holds.
    Status flush(QList<PcmBufferPtr>& out);

    std::optional<AudioFormat> outputFormat() const { return format_; }
    qint64 producedFrames() const { return producedFrames_; }

private:
    Status drain(QList<PcmBufferPtr>& out);

    struct Handle;
    std::unique_ptr<Handle> handle_;
    Status openStatus_ = Status::ok;
    int errorCode_ = 0;
    std::optional<AudioFormat> format_;
    qint64 producedFrames_ = 0;
};

}  // namespace zeto
