/*
 * Reads entries of a plain zip archive in-process, with Qt for the file access and zlib for the
 * inflating. open() finds the end record, reads the central directory once and indexes it by the
 * raw bytes of the names; readEntry() then looks a name up, compares the local header with the
 * index and unpacks the data. An empty optional from either means that the archive or entry is
 * left to unzip, while a ZipError is a final verdict. The open file is shared state: every read
 * seeks in it first.
 */
#include "library/import/ZipReader.h"

#include <zlib.h>
#include <QFileInfo>

#include "foundation/Subprocess.h"

namespace zeto::ZipReader {

namespace {

using ZipArchive::ZipError;

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
constexpr qint64 kEndSize = 22;
constexpr qint64 kDirectoryEntrySize = 46;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kLongestComment = 0xFFFF;
// The central directory of a real document is kilobytes; unzip takes this one instead.
constexpr qint64 kLargestDirectory = qint64(64) << 20;
constexpr qint64 kChunk = qint64(256) << 10;

// Zip fields are little-endian: the bytes 0x50 0x4B give 0x4B50. The casts to uchar keep a byte
// above 0x7F from being sign-extended. Nothing is bounds-checked, so the caller makes sure that
// the bytes exist.
quint16 u16(const char* p) {
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}
quint32 u32(const char* p) {
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

// A short read counts as failure, so after true the caller can index `length` bytes without
// checking again.
bool readAt(QFile& file, qint64 at, qint64 length, QByteArray& into) {
    if (at < 0 || length < 0 || !file.seek(at))
        return false;
    into = file.read(length);
    return into.size() == length;
}

bool plainASCII(const QByteArray& name) {
    for (const char c : name)
        if (uchar(c) < 0x20 || uchar(c) > 0x7E || c == '\\')
            return false;
    return true;
}

void checkAbandoned() {
    if (Subprocess::abandoned())
        throw SubprocessAbandonedError("The application is quitting.");
}

}  // namespace

std::optional<Archive> Archive::open(const QString& archivePath) {
    // As before: a FIFO, a folder or a device is no archive.
    if (!QFileInfo(archivePath).isFile())
        throw ZipError(ZipError::Kind::entryNotFound, QString());
    Archive archive;
    archive.file_ = std::make_shared<QFile>(archivePath);
    QFile& file = *archive.file_;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    archive.fileSize_ = file.size();
    // At most 22 + 65535 bytes: the end record with the longest comment its 16-bit length can
    // state.
    const qint64 tailLength = std::min(archive.fileSize_, kEndSize + kLongestComment);
    QByteArray tail;
    if (tailLength < kEndSize || !readAt(file, archive.fileSize_ - tailLength, tailLength, tail))
        return std::nullopt;
    // The last end record whose comment reaches exactly to the end of the file.
    qint64 end = -1;
    // Backwards, because the record lies before a comment of unknown length. In a 100-byte tail
    // with a 10-byte comment it is found at 68: 68 + 22 + 10 = 100. The length test also passes
    // over signature bytes that merely occur inside a comment.
    for (qint64 at = tail.size() - kEndSize; at >= 0; --at) {
        const char* p = tail.constData() + at;
        if (u32(p) == kEndSignature && at + kEndSize + u16(p + 20) == tail.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return std::nullopt;
    const char* record = tail.constData() + end;
    const qint64 endAt = archive.fileSize_ - tailLength + end;
    const quint16 disk = u16(record + 4), directoryDisk = u16(record + 6);
    const quint16 entriesHere = u16(record + 8), entryCount = u16(record + 10);
    // Widened to 64 bits before they are added below, so the sum of two large 32-bit values cannot
    // wrap round and match endAt.
    const qint64 directorySize = u32(record + 12), directoryStart = u32(record + 16);
    // Several disks, zip64, bytes before the archive (a self-extractor): unzip's to read.
    if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount || entryCount == 0xFFFF ||
        directorySize == 0xFFFFFFFF || directoryStart == 0xFFFFFFFF ||
        directoryStart + directorySize != endAt || directorySize > kLargestDirectory)
        return std::nullopt;
    // The zip64 locator is 20 bytes long and stands directly before the end record; the first test
    // keeps the look back inside the tail.
    if (end >= 20 && u32(record - 20) == kZip64LocatorSignature)
        return std::nullopt;
    QByteArray directory;
    if (!readAt(file, directoryStart, directorySize, directory))
        return std::nullopt;
    // Kept as the upper bound for entry data, which readEntry checks.
    archive.directoryStart_ = directoryStart;
    qint64 at = 0;
    for (int i = 0; i < entryCount; ++i) {
        if (at + kDirectoryEntrySize > directory.size())
            return std::nullopt;
        const char* p = directory.constData() + at;
        if (u32(p) != kDirectorySignature)
            return std::nullopt;
        const qint64 nameLength = u16(p + 28), extraLength = u16(p + 30),
                     commentLength = u16(p + 32);
        // The three variable parts follow the 46 fixed bytes: a name of 8 with no extra field or
        // comment puts the next record 54 bytes on. The bound is checked before the name is
        // copied.
        const qint64 next = at + kDirectoryEntrySize + nameLength + extraLength + commentLength;
        if (next > directory.size())
            return std::nullopt;
        Entry entry;
        entry.flags = u16(p + 8);
        entry.method = u16(p + 10);
        entry.crc = u32(p + 16);
        entry.compressedSize = u32(p + 20);
        entry.size = u32(p + 24);
        entry.localHeader = u32(p + 42);
        entry.nameLength = quint16(nameLength);
        const QByteArray name(p + kDirectoryEntrySize, nameLength);
        const auto found = archive.entries_.find(name);
        if (found != archive.entries_.end())
            found->repeated = true;  // unzip would pour out every one of them
        else
            archive.entries_.insert(name, entry);
        at = next;
    }
    // The entry count and the directory's size have to agree: bytes left over after the last
    // counted entry reject the archive.
    if (at != directory.size())
        return std::nullopt;
    return archive;
}

// Const, yet it moves the position of the file that copies of this Archive share, so calls on them
// must not overlap.
std::optional<QByteArray> Archive::readEntry(const QString& name, qint64 maxBytes) const {
    checkAbandoned();
    const QByteArray key = name.toUtf8();
    if (!plainASCII(key))
        return std::nullopt;
    const auto found = entries_.constFind(key);
    if (found == entries_.constEnd())
        throw ZipError(ZipError::Kind::entryNotFound, name);
    const Entry& entry = found.value();
    // Tested before the size limit, so an entry meant for unzip comes back empty instead of
    // throwing entryTooLarge. Flag bit 0 marks encryption, methods 0 and 8 are stored and
    // deflated, and 0xFFFFFFFF says that the real value is in a zip64 field.
    if (entry.repeated || (entry.flags & 0x0001) || (entry.method != 0 && entry.method != 8) ||
        entry.size == 0xFFFFFFFF || entry.compressedSize == 0xFFFFFFFF ||
        entry.localHeader == 0xFFFFFFFF)
        return std::nullopt;
    if (entry.size > std::min(maxBytes, ZipArchive::entrySizeLimit))
        throw ZipError(ZipError::Kind::entryTooLarge, name);

    QFile& file = *file_;
    QByteArray local;
    if (!readAt(file, entry.localHeader, kLocalHeaderSize, local) ||
        u32(local.constData()) != kLocalSignature)
        return std::nullopt;
    // With flag 0x0008 the checksum and sizes follow the data and the local header may hold zeros,
    // so they are compared only when that bit is clear.
    const char* l = local.constData();
    // Where the local header says otherwise than the directory, unzip's way of settling it holds.
    if (u16(l + 6) != entry.flags || u16(l + 8) != entry.method ||
        (!(entry.flags & 0x0008) &&
         (u32(l + 14) != entry.crc || u32(l + 18) != entry.compressedSize ||
          u32(l + 22) != entry.size)))
        return std::nullopt;
    const qint64 localName = u16(l + 26), localExtra = u16(l + 28);
    QByteArray storedName;
    if (localName != entry.nameLength ||
        !readAt(file, entry.localHeader + kLocalHeaderSize, localName, storedName) ||
        storedName != key)
        return std::nullopt;
    // The extra field's length comes from the local header, as it may differ from the directory's.
    // A header at 100 with a name of 8 and an extra field of 4 puts the data at 142.
    const qint64 dataStart = entry.localHeader + kLocalHeaderSize + localName + localExtra;
    // Data that runs into the directory (overlapping parts: a zip bomb's form) is unzip's to judge.
    if (dataStart + entry.compressedSize > directoryStart_)
        return std::nullopt;
    if (!file.seek(dataStart))
        return std::nullopt;

    QByteArray bytes;
    if (entry.method == 0) {
        if (entry.compressedSize > entry.size)
            throw ZipError(ZipError::Kind::entryTooLarge, name);
        bytes = file.read(entry.compressedSize);
        if (bytes.size() != entry.compressedSize)
            return std::nullopt;
    } else {
        z_stream stream{};
        // Negative window bits select raw deflate, the form zip stores: no zlib header and no
        // trailing checksum, hence the separate CRC check at the end.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return std::nullopt;
        const std::unique_ptr<z_stream, int (*)(z_stream*)> closing(&stream, inflateEnd);
        // The listed size, but never trusted for more than a chunk ahead of what arrives.
        bytes.resize(qsizetype(std::min<qint64>(entry.size, kChunk * 16)));
        qint64 produced = 0;
        // Compressed bytes not yet read from the file; it keeps the reads from running on into
        // whatever follows the entry.
        qint64 left = entry.compressedSize;
        QByteArray input;
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            checkAbandoned();
            if (stream.avail_in == 0) {
                if (left == 0)
                    return std::nullopt;  // cut short
                input = file.read(std::min(left, kChunk));
                if (input.isEmpty())
                    return std::nullopt;
                left -= input.size();
                // zlib reads straight from `input`, which is therefore replaced only once avail_in
                // is 0.
                stream.next_in = reinterpret_cast<Bytef*>(input.data());
                stream.avail_in = uInt(input.size());
            }
            if (produced == bytes.size()) {
                // More than the listing says: damaged or made to mislead.
                if (produced >= entry.size) {
                    // The buffer is full at the listed size, but the stream's end marker may still
                    // be unread. One spare byte of output lets inflate get there; if that byte is
                    // filled, the entry is larger than listed. An empty entry comes here at once.
                    unsigned char probe;
                    stream.next_out = &probe;
                    stream.avail_out = 1;
                    status = inflate(&stream, Z_NO_FLUSH);
                    if (stream.avail_out == 0)
                        throw ZipError(ZipError::Kind::entryTooLarge, name);
                    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                        return std::nullopt;
                    continue;
                }
                // An entry listed at 10 MiB gets buffers of 4, 8 and then 10 MiB.
                bytes.resize(qsizetype(std::min<qint64>(entry.size, produced * 2)));
            }
            stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + produced);
            stream.avail_out = uInt(bytes.size() - produced);
            const uInt before = stream.avail_out;
            status = inflate(&stream, Z_NO_FLUSH);
            produced += before - stream.avail_out;
            // Damaged data: unzip's own inflater may read further into it than zlib, and its
            // verdict (refused as damaged, or as larger than listed) is the one that holds.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return std::nullopt;
        }
        // Cuts off room that was never filled, so the checksum covers only the bytes produced.
        bytes.resize(qsizetype(produced));
    }
    // Covers stored and inflated entries alike.
    if (crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())) !=
        entry.crc)
        throw ZipError(ZipError::Kind::entryNotFound, name);
    return bytes;
}

}  // namespace zeto::ZipReader
