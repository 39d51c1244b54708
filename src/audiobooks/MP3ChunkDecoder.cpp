/*
 * Wraps Mp3StreamDecoder and turns its status codes into exceptions. Decoded buffers gather in
 * decoded_ and leave through takeDecoded, which decode calls itself, while after convertPending
 * the caller has to. An unsupported format is remembered in callbackError_ and thrown again by
 * later decoding calls.
 */
#include "audiobooks/MP3ChunkDecoder.h"

namespace zeto {

// what_ is built by description(), which reads the other three members, so it has to stay declared
// after them.
MP3ChunkDecoder::DecodeError::DecodeError(Kind kind, int status, const QString& message)
    : kind_(kind), status_(status), message_(message), what_(description().toUtf8()) {}

QString MP3ChunkDecoder::DecodeError::description() const {
    switch (kind_) {
        case Kind::openFailed:
            return QStringLiteral("Couldn't open the audio stream (%1).").arg(status_);
        case Kind::parseFailed:
            return QStringLiteral("Couldn't read the audio stream (%1).").arg(status_);
        case Kind::conversionFailed:
            return QStringLiteral("Couldn't decode the audio: ") + message_;
        case Kind::unsupportedFormat:
            return QStringLiteral("The audio stream has an unsupported format.");
    }
    return QString();
}

MP3ChunkDecoder::MP3ChunkDecoder() {
    if (decoder_.openStatus() != Mp3StreamDecoder::Status::ok)
        throw DecodeError::openFailed(decoder_.errorCode());
}

// Open and parse failures are not remembered: the next call asks the decoder again.
void MP3ChunkDecoder::check(Mp3StreamDecoder::Status status) {
    switch (status) {
        case Mp3StreamDecoder::Status::ok:
            return;
        case Mp3StreamDecoder::Status::openFailed:
            throw DecodeError::openFailed(decoder_.errorCode());
        case Mp3StreamDecoder::Status::parseFailed:
            throw DecodeError::parseFailed(decoder_.errorCode());
        case Mp3StreamDecoder::Status::unsupportedFormat:
            // The stream is unusable from here on: every later call fails the same way.
            callbackError_ = DecodeError::unsupportedFormat();
            throw *callbackError_;
    }
}

QList<PcmBufferPtr> MP3ChunkDecoder::decode(const QByteArray& chunk) {
    // An empty chunk returns before the stored error is looked at, so it does not throw even on an
    // unusable stream.
    if (chunk.isEmpty())
        return {};
    if (callbackError_)
        throw *callbackError_;
    // If this throws, buffers already in decoded_ stay there for the next takeDecoded.
    check(decoder_.decode(chunk, decoded_));
    return takeDecoded();
}

// Without `flush` this only throws a stored error again; nothing is decoded.
void MP3ChunkDecoder::convertPending(bool flush) {
    if (callbackError_)
        throw *callbackError_;
    if (flush)
        check(decoder_.flush(decoded_));
}

QList<PcmBufferPtr> MP3ChunkDecoder::takeDecoded() {
    QList<PcmBufferPtr> taken;
    // The swap leaves decoded_ empty, so each buffer is handed out once.
    taken.swap(decoded_);
    return taken;
}

}  // namespace zeto
