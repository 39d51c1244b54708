#pragma once
#include "platform/audio/AudioConverter.h"
#include "platform/audio/PcmBuffer.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace zeto {

// A WAV file (16-bit PCM) fed with buffers of any format: the first buffer fixes the file's rate
// and channels, later ones are converted to them. Used by one render at a time.
class WAVSink {
public:
    explicit WAVSink(const QString& path) : url_(path) {}
    // The same bytes as the file would hold, into `memory` (replaced) instead.
    explicit WAVSink(QByteArray& memory) : memory_(&memory) {}
    ~WAVSink();
    WAVSink(const WAVSink&) = delete;
    WAVSink& operator=(const WAVSink&) = delete;

    // Throws AudioFileError, or producedNoAudio when the buffer cannot be converted.
    void write(const PcmBuffer& buffer);
    // Completes the file; a sink that never received a buffer leaves no file. Throws
    // AudioFileError.
    void close();

    const QString& url() const { return url_; }
    std::optional<AudioFormat> target() const { return target_; }
    qint64 framesWritten() const { return framesWritten_; }
    int converterCount() const { return int(converters_.size()); }

    static QString formatKey(const AudioFormat& format);

private:
    AudioFormat openIfNeeded(const AudioFormat& format);
    PcmBufferPtr convert(const PcmBuffer& buffer);
    void writeFrames(const PcmBuffer& buffer);
    void writeHeader();

    QString url_;
    QByteArray* memory_ = nullptr;
    std::unique_ptr<QIODevice> file_;
    std::optional<AudioFormat> target_;
    QHash<QString, std::shared_ptr<AudioConverter>> converters_;
    qint64 framesWritten_ = 0;
    QByteArray scratch_;
};

}  // namespace zeto
