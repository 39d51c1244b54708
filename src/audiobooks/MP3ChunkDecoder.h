#pragma once
#include "platform/mp3/Mp3StreamDecoder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace zeto {

// Turns MP3 bytes arriving in pieces into PCM buffers as soon as whole packets are there.
class MP3ChunkDecoder {
public:
    class DecodeError : public std::exception {
    public:
        enum class Kind { openFailed, parseFailed, conversionFailed, unsupportedFormat };

        static DecodeError openFailed(int status) {
            return DecodeError(Kind::openFailed, status, {});
        }
        static DecodeError parseFailed(int status) {
            return DecodeError(Kind::parseFailed, status, {});
        }
        static DecodeError conversionFailed(const QString& message) {
            return DecodeError(Kind::conversionFailed, 0, message);
        }
        static DecodeError unsupportedFormat() {
            return DecodeError(Kind::unsupportedFormat, 0, {});
        }

        Kind kind() const { return kind_; }
        int status() const { return status_; }
        QString description() const;
        const char* what() const noexcept override { return what_.constData(); }

    private:
        DecodeError(Kind kind, int status, const QString& message);
        Kind kind_;
        int status_;
        QString message_;
        QByteArray what_;
    };

    // Throws openFailed.
    MP3ChunkDecoder();

    // The buffers the chunk completes (possibly none). Throws DecodeError.
    QList<PcmBufferPtr> decode(const QByteArray& chunk);
    // With `flush`, also what the decoder still holds at the end of the stream; the buffers wait
    // in takeDecoded.
    void convertPending(bool flush);
    QList<PcmBufferPtr> takeDecoded();

    std::optional<AudioFormat> outputFormat() const { return decoder_.outputFormat(); }
    qint64 producedFrames() const { return decoder_.producedFrames(); }

private:
    void check(Mp3StreamDecoder::Status status);

    Mp3StreamDecoder decoder_;
    QList<PcmBufferPtr> decoded_;
    std::optional<DecodeError> callbackError_;
};

}  // namespace zeto
