#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/http/CancelFlag.h"
#include "speech/TextRange.h"

namespace zeto {

// One complete MP3 file of a whole-audio read, with the ranges of the words it speaks.
struct CloudAudioSegment {
    QByteArray audio;
    QList<TextRange> words;
};

// The MP3 bytes of one streamed piece as they arrive; `next` blocks, gives nothing at the end and
// throws when the stream fails.
class CloudChunkStream {
public:
    virtual ~CloudChunkStream() = default;
    virtual std::optional<QByteArray> next(const CancelFlag& cancel) = 0;
};

// One piece of a streamed read, known before any audio; `open` starts its request (on a worker
// thread) and may throw.
struct CloudStreamPiece {
    QList<TextRange> words;
    int characterCount = 0;
    int sourceStart = 0;
    std::function<std::shared_ptr<CloudChunkStream>(const CancelFlag&)> open;
};

// The one error of the cloud engine base itself.
class CloudTTSPlaybackError : public std::runtime_error {
public:
    enum class Kind { noAudio };
    explicit CloudTTSPlaybackError(Kind kind = Kind::noAudio)
        : std::runtime_error("The voice service returned no audio."), kind_(kind) {}
    Kind kind() const { return kind_; }
    static QString noAudioMessage() {
        return QStringLiteral("The voice service returned no audio.");
    }

private:
    Kind kind_;
};

}  // namespace zeto
