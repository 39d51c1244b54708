/*
 * Stores float PCM as a 16-bit WAV file or the same bytes in memory. The first write opens the
 * device, fixes the target format and puts down a header with zero sizes; samples are then
 * appended, converted first if their format differs. close goes back to fill in the header from
 * the count of frames written. No write may follow close, since the target stays set and the
 * device would not be opened again.
 */
#include "audiobooks/WAVSink.h"

#include "audiobooks/AudioFileError.h"
#include "audiobooks/SpeechAudioRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zeto {

namespace {

constexpr int headerBytes = 44;

// std::lround(clamped * 32767), halves away from zero (and silence for a NaN), in steps the
// compiler can run on many samples at once: below 2^23 a float minus its whole part is exact.
inline qint16 int16Sample(float value) {
    // 0.5 gives 16383.5 and so 16384, and -0.5 gives -16384. Input beyond full scale is limited to
    // 32767 or -32767, so the cast can't overflow.
    const float scaled = std::clamp(value == value ? value : 0.0f, -1.0f, 1.0f) * 32767.0f;
    const float whole = std::trunc(scaled);
    const float fraction = scaled - whole;
    return qint16(whole + (fraction >= 0.5f ? 1.0f : fraction <= -0.5f ? -1.0f : 0.0f));
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

}  // namespace

// A destructor must not throw, so a file error is dropped here; callers who need to know about it
// call close() themselves.
WAVSink::~WAVSink() {
    try {
        close();
    } catch (const AudioFileError&) {
    }
}

// Mono at 24000 Hz gives "24000.0|1|float32|false".
QString WAVSink::formatKey(const AudioFormat& format) {
    // The audio layer carries only non-interleaved float samples, so rate and channels tell
    // formats apart.
    return QStringLiteral("%1|%2|float32|false")
        .arg(QString::number(double(format.sampleRate), 'f', 1))
        .arg(format.channels);
}

// Returns the file's format, which on the first call is the given one. Even a buffer without
// frames opens the file and fixes the format.
AudioFormat WAVSink::openIfNeeded(const AudioFormat& format) {
    if (target_)
        return *target_;
    std::unique_ptr<QIODevice> file;
    if (memory_)
        file = std::make_unique<QBuffer>(memory_);
    else
        file = std::make_unique<QFile>(url_);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AudioFileError(QStringLiteral("Couldn't create \u201C%1\u201D: %2")
                                 .arg(fileName(url_), file->errorString()));
    // Stored only once the device is open, so after a failure the sink is still unopened and the
    // next write tries again.
    file_ = std::move(file);
    // Has to be set before writeHeader, which reads channels and rate from it.
    target_ = format;
    writeHeader();
    return format;
}

// Runs twice, at opening to reserve the 44 bytes and at closing with the real count. It leaves the
// position right behind the header, so calling it between sample writes would make the next
// samples overwrite the first.
void WAVSink::writeHeader() {
    const qint64 dataBytes = framesWritten_ * target_->channels * 2;
    // The RIFF size leaves out its own first 8 bytes: 24000 mono frames are 48000 data bytes and a
    // RIFF size of 48036. Both sizes are limited to fit the 32-bit fields.
    const auto riffSize = quint32(std::min<qint64>(dataBytes + headerBytes - 8, 0xFFFFFFFFLL));
    const auto dataSize = quint32(std::min<qint64>(dataBytes, 0xFFFFFFFFLL - headerBytes));
    uchar h[headerBytes];
    std::memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(riffSize, h + 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(quint16(target_->channels), h + 22);
    qToLittleEndian<quint32>(quint32(target_->sampleRate), h + 24);
    // Bytes per second: 24000 Hz mono at two bytes a sample gives 48000.
    qToLittleEndian<quint32>(quint32(target_->sampleRate * target_->channels * 2), h + 28);
    qToLittleEndian<quint16>(quint16(target_->channels * 2), h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    std::memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataSize, h + 40);
    if (!file_->seek(0) ||
        file_->write(reinterpret_cast<const char*>(h), headerBytes) != headerBytes)
        throw AudioFileError(QStringLiteral("Couldn't write \u201C%1\u201D: %2")
                                 .arg(fileName(url_), file_->errorString()));
}

// Needs the target to be set. One converter per source format is kept and used again for later
// buffers of that format.
PcmBufferPtr WAVSink::convert(const PcmBuffer& buffer) {
    const QString key = formatKey(buffer.format);
    auto found = converters_.find(key);
    if (found == converters_.end()) {
        auto converter = std::make_shared<AudioConverter>(buffer.format, *target_);
        // Refused before it is stored, so the table holds only valid converters.
        if (!converter->isValid())
            throw SpeechAudioRenderer::RenderError(
                SpeechAudioRenderer::RenderError::Kind::producedNoAudio);
        found = converters_.insert(key, converter);
    }
    PcmBufferPtr converted = (*found)->convert(buffer);
    if (!converted)
        throw SpeechAudioRenderer::RenderError(
            SpeechAudioRenderer::RenderError::Kind::producedNoAudio);
    return converted;
}

void WAVSink::write(const PcmBuffer& buffer) {
    const AudioFormat target = openIfNeeded(buffer.format);
    // True for the first buffer, so conversion concerns only later ones that differ.
    if (buffer.format == target) {
        writeFrames(buffer);
        return;
    }
    const PcmBufferPtr converted = convert(buffer);
    writeFrames(*converted);
}

void WAVSink::writeFrames(const PcmBuffer& buffer) {
    const qint64 frames = buffer.frameLength();
    if (frames < 1)
        return;
    const int channels = target_->channels;
    // Two bytes for each sample of each channel; the buffer is a member so that its memory can
    // serve the next write.
    scratch_.resize(qsizetype(frames * channels * 2));
    auto* out = reinterpret_cast<uchar*>(scratch_.data());
    for (int c = 0; c < channels; ++c) {
        const float* in = buffer.channels[size_t(c)].data();
        // Interleaves while converting: in stereo, frame 3 of channel 1 lands at byte (3 * 2 + 1)
        // * 2 = 14 of the block.
        for (qint64 i = 0; i < frames; ++i)
            qToLittleEndian<qint16>(int16Sample(in[i]), out + (i * channels + c) * 2);
    }
    if (file_->write(scratch_) != scratch_.size())
        throw AudioFileError(QStringLiteral("Couldn't write \u201C%1\u201D: %2")
                                 .arg(fileName(url_), file_->errorString()));
    // Raised only after a complete write, since the header sizes are computed from it.
    framesWritten_ += frames;
}

void WAVSink::close() {
    // Covers a sink that was never opened as well as a second call, such as the destructor's after
    // an explicit close.
    if (!file_)
        return;
    // The sizes in the header are known only now.
    try {
        writeHeader();
    } catch (...) {
        // Dropping the device keeps the destructor from trying the failed header again.
        file_.reset();
        throw;
    }
    auto* onDisk = qobject_cast<QFile*>(file_.get());
    // Buffered file data may fail to reach the disk only at this point, so the flush is checked; a
    // memory buffer needs none.
    const bool flushed = !onDisk || onDisk->flush();
    // Copied now because the device is destroyed before the error is thrown.
    const QString error = file_->errorString();
    file_.reset();
    if (!flushed)
        throw AudioFileError(
            QStringLiteral("Couldn't write \u201C%1\u201D: %2").arg(fileName(url_), error));
}

}  // namespace zeto
