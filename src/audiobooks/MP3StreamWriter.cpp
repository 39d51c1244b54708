/*
 * Copies MP3 audio frames into one output file, noting the byte position of each so that a Xing
 * header can be filled in at the front once the totals are known. The first append that finds
 * frames fixes the format and reserves the header with zeros; frames of another format are
 * skipped, and finish seeks back to overwrite the zeros. repair puts an existing file through the
 * same append and finish into a temporary sibling, then renames that over the original.
 */
#include "audiobooks/MP3StreamWriter.h"

#include "audiobooks/AudioFileError.h"
#include "audiobooks/MP3FrameScanner.h"
#include "platform/log/Log.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zeto {

namespace {

constexpr qint64 batchBytes = 1048576;
// Xing data: 4 bytes each for the tag, flags, frame count and byte count, then a 100-byte seek
// table: 4 * 4 + 100 = 116.
constexpr int xingDataLength = 116;

// What must match the first frame for players to read the file as one stream.
bool sameStream(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    // Compares the version bits, the sample rate index and the channel mode. Bitrate and padding
    // are ignored, so the frames of a variable bitrate file still match one another.
    return ((a[1] >> 3) & 3) == ((b[1] >> 3) & 3) && ((a[2] >> 2) & 3) == ((b[2] >> 2) & 3) &&
           (a[3] >> 6) == (b[3] >> 6);
}

void putUInt32BE(QByteArray& bytes, int at, uint32_t value) {
    bytes[at] = char((value >> 24) & 0xFF);
    bytes[at + 1] = char((value >> 16) & 0xFF);
    bytes[at + 2] = char((value >> 8) & 0xFF);
    bytes[at + 3] = char(value & 0xFF);
}

// The Xing fields are 32 bits wide: past 4294967295 the value stays at that ceiling instead of
// wrapping to a small, plausible one.
uint32_t clampedUInt32(qint64 value) {
    return uint32_t(std::clamp<qint64>(value, 0, 4294967295LL));
}

}  // namespace

MP3StreamWriter::WriteError::WriteError(Kind kind, const QString& name)
    : kind_(kind), name_(name), what_(description().toUtf8()) {}

QString MP3StreamWriter::WriteError::description() const {
    if (kind_ == Kind::cannotCreate)
        return QStringLiteral("couldn't create \u201C%1\u201D").arg(name_);
    return QStringLiteral("no MP3 audio frames to write");
}

MP3StreamWriter::MP3StreamWriter(const QString& destination)
    : destination_(destination), handle_(destination) {
    if (!handle_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WriteError::cannotCreate(QFileInfo(destination).fileName());
}

MP3StreamWriter::~MP3StreamWriter() {
    if (!closed_)
        handle_.close();
}

void MP3StreamWriter::writeOut(const QByteArray& bytes) {
    errno = 0;
    if (handle_.write(bytes) != bytes.size())
        throw AudioFileError::writeFailed(destination_, errno, handle_.errorString());
}

double MP3StreamWriter::append(const QByteArray& data) {
    const double start = seconds_;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const MP3FrameScanner::Scan scan = MP3FrameScanner::audioFrames(bytes, data.size());
    if (scan.frames.isEmpty())
        return start;
    // Has to come before the first frame: writtenBytes_ starts at the reserved length, which makes
    // the offsets below true file positions.
    if (!firstHeader_)
        reserveHeader(scan.frames.first().header);

    QByteArray batch;
    int refused = 0;
    for (const MP3FrameScanner::Frame& frame : scan.frames) {
        // A frame cut short at the end of the data (an interrupted file) is dropped.
        if (frame.offset + frame.length > data.size())
            continue;
        if (!sameStream(frame.header, *firstHeader_)) {
            ++refused;
            continue;
        }
        frameOffsets_.append(writtenBytes_);
        batch.append(data.constData() + frame.offset, frame.length);
        writtenBytes_ += frame.length;
        // 1152 samples at 44100 Hz, for example, add about 0.0261 seconds.
        seconds_ += double(frame.samples) / double(frame.sampleRate);
        if (batch.size() >= batchBytes) {
            writeOut(batch);
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        writeOut(batch);
    if (refused > 0)
        qCWarning(log::app(),
                  "MP3 writer: left out %d frames whose format differs from the first frame's",
                  refused);
    return start;
}

std::array<uint8_t, 4> MP3StreamWriter::xingHeaderTemplate(const std::array<uint8_t, 4>& header) {
    std::array<uint8_t, 4> t = header;
    // Setting the low bit of byte 1 means no CRC; masking byte 2 with 0x0C keeps the sample rate
    // index and clears bitrate and padding.
    t[1] |= 0x01;
    t[2] &= 0x0C;
    const int side = mp3SideInfoLength(t);
    // Index 0 means free format and 15 is invalid. Bitrates rise with the index, so the first fit
    // is the smallest. For MPEG-1 stereo at 44100 Hz, 32 + 4 + 116 = 152 bytes are needed: 32 and
    // 40 kbit/s give 104 and 130, 48 kbit/s gives 156, so index 3 is taken.
    for (int index = 1; index <= 14; ++index) {
        std::array<uint8_t, 4> candidate = t;
        candidate[2] = uint8_t((index << 4) | (t[2] & 0x0C));
        const auto frame = MP3FrameScanner::parseHeader(candidate.data(), 4, 0);
        if (frame && frame->length >= side + 4 + xingDataLength)
            return candidate;
    }
    t[2] = uint8_t((14 << 4) | (t[2] & 0x0C));
    return t;
}

void MP3StreamWriter::reserveHeader(const std::array<uint8_t, 4>& header) {
    const std::array<uint8_t, 4> t = xingHeaderTemplate(header);
    const auto frame = MP3FrameScanner::parseHeader(t.data(), 4, 0);
    headerFrameLength_ = frame ? int(frame->length) : 0;
    firstHeader_ = header;
    writtenBytes_ = headerFrameLength_;
    writeOut(QByteArray(headerFrameLength_, '\0'));
}

QByteArray MP3StreamWriter::writeXingHeader() const {
    QByteArray bytes(headerFrameLength_, '\0');
    const std::array<uint8_t, 4> t = xingHeaderTemplate(*firstHeader_);
    for (int i = 0; i < 4; ++i) bytes[i] = char(t[size_t(i)]);
    const int at = 4 + mp3SideInfoLength(t);
    if (at + xingDataLength > bytes.size())
        return bytes;
    const qint64 n = frameOffsets_.size();
    bytes.replace(at, 4, "Xing", 4);
    // Flags 1, 2 and 4: frame count, byte count and seek table are present.
    putUInt32BE(bytes, at + 4, 7);
    // The count leaves out the Xing frame itself, matching the audio frames repair compares it
    // with; the byte count below includes it.
    putUInt32BE(bytes, at + 8, clampedUInt32(n));
    putUInt32BE(bytes, at + 12, clampedUInt32(writtenBytes_));
    for (int i = 0; i < 100; ++i) {
        // Entry i is where the frame i percent of the way through starts, in 256ths of the file.
        // With 1000 frames, i = 25 picks frame 250; at byte 300000 of 1200000 it gives 64. k stays
        // below n, as i ends at 99.
        const qint64 k = qint64(i) * n / 100;
        const double position = n > 0 ? double(frameOffsets_[k]) : 0.0;
        const double entry = position * 256.0 / double(std::max<qint64>(writtenBytes_, 1));
        bytes[at + 16 + i] = char(uint8_t(std::min(255.0, entry)));
    }
    return bytes;
}

void MP3StreamWriter::finish() {
    if (!firstHeader_) {
        handle_.close();
        closed_ = true;
        throw WriteError::noAudio();
    }
    // errno is read before anything else can change it: a full disk is named as such.
    const auto fail = [this](const QString& what) {
        const int code = errno;
        const QString error = handle_.errorString();
        handle_.close();
        closed_ = true;
        if (code == ENOSPC || code == EDQUOT)
            throw AudioFileError::writeFailed(destination_, code, error);
        throw AudioFileError(QStringLiteral("%1 \u201C%2\u201D: %3")
                                 .arg(what, QFileInfo(destination_).fileName(), error));
    };
    // QFile may still hold the last frames in its buffer, so a full disk can show up here rather
    // than in append.
    errno = 0;
    if (!handle_.flush())
        fail(QStringLiteral("Couldn't write"));
    if (!handle_.seek(0))
        fail(QStringLiteral("Couldn't seek in"));
    const QByteArray header = writeXingHeader();
    errno = 0;
    if (handle_.write(header) != header.size() || !handle_.flush())
        fail(QStringLiteral("Couldn't write"));
    handle_.close();
    closed_ = true;
}

void MP3StreamWriter::cancel() {
    if (!closed_)
        handle_.close();
    closed_ = true;
    QFile::remove(destination_);
}

bool MP3StreamWriter::repair(const QString& path) {
    // A FIFO would hold the open for ever; a folder or a device is no audiobook.
    if (!QFileInfo(path).isFile())
        throw AudioFileError(QStringLiteral("Couldn't read \u201C%1\u201D: not a regular file")
                                 .arg(QFileInfo(path).fileName()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AudioFileError(QStringLiteral("Couldn't read \u201C%1\u201D: %2")
                                 .arg(QFileInfo(path).fileName(), file.errorString()));
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !mapped)
        throw AudioFileError(QStringLiteral("Couldn't read \u201C%1\u201D: %2")
                                 .arg(QFileInfo(path).fileName(), file.errorString()));
    const MP3FrameScanner::Scan scan = MP3FrameScanner::audioFrames(mapped, mapped ? size : 0);
    // Two header frames mean files were joined; a single one is stale when its count differs, say
    // 1000 declared and 2000 found. With no declared count the second test doesn't apply.
    const bool needsRewrite =
        scan.headerFrames >= 2 ||
        (scan.leadingDeclaredCount && *scan.leadingDeclaredCount != scan.frames.size());
    if (!needsRewrite)
        return false;
    // The writer keeps only frames of the first one's format: a file that mixes formats (joined
    // by some other program) would lose audio, so it stays as it is.
    const std::array<uint8_t, 4> first =
        scan.frames.isEmpty() ? std::array<uint8_t, 4>{} : scan.frames.first().header;
    if (std::any_of(scan.frames.begin(), scan.frames.end(),
                    [&](const MP3FrameScanner::Frame& frame) {
                        return !sameStream(frame.header, first);
                    })) {
        qCWarning(log::app(), "MP3 repair: the file mixes audio formats; left as it is");
        return false;
    }

    const QFileInfo info(path);
    // Same folder, so the rename stays within one file system; the UUID keeps runs from sharing a
    // name.
    const QString temporary = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                              QStringLiteral(".repairing-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        MP3StreamWriter writer(temporary);
        try {
            // fromRawData wraps the mapping without copying it, so the unmap has to wait until
            // append is done.
            writer.append(
                QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size)));
            writer.finish();
        } catch (...) {
            writer.cancel();
            throw;
        }
    }
    file.unmap(mapped);
    file.close();
    QFile::setPermissions(temporary, QFileInfo(path).permissions());
    // rename replaces an existing target in one step, where QFile::rename would refuse.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0)
        throw AudioFileError(QStringLiteral("Couldn't replace \u201C%1\u201D: %2")
                                 .arg(info.fileName(), QString::fromLocal8Bit(strerror(errno))));
    return true;
}

}  // namespace zeto
