/*
 * Deflates data as it is produced and frames it as a zip archive. Each add() writes a local
 * header, the compressed data and a descriptor straight to the file, and remembers an Entry;
 * finish() turns those entries into the central directory and closes the file, so it comes last
 * and once. Sizes and offsets are kept in 32 bits and no zip64 records are written, so the archive
 * must stay below 4 GiB.
 */
#include "support/StreamedZip.h"

#include <zlib.h>

#include <cstring>

namespace {

// Low byte first, as zip requires: put32 of 0x04034b50 gives the bytes 50 4b 03 04.
void put16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

quint64 deflatePieces(const std::function<QByteArray()>& pieces, bool raw,
                      const std::function<void(const char*, qsizetype)>& sink) {
    z_stream stream{};
    // Negative window bits make zlib leave out its header and checksum, which a zip entry must not
    // have.
    deflateInit2(&stream, 6, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(1 << 16, Qt::Uninitialized);
    const auto drain = [&](const QByteArray& in, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        stream.avail_in = uInt(in.size());
        // A completely filled buffer may mean that more output is waiting, so deflate runs again
        // until it leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            sink(out.constData(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    // An empty piece means the end, so a producer must not return one midway.
    for (QByteArray piece = pieces(); !piece.isEmpty(); piece = pieces()) drain(piece, Z_NO_FLUSH);
    drain(QByteArray(), Z_FINISH);
    const quint64 total = stream.total_out;
    deflateEnd(&stream);
    return total;
}

StreamedZip::StreamedZip(const QString& path) : file_(path) {
    file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

StreamedZip::~StreamedZip() = default;

void StreamedZip::add(const QByteArray& name, const QByteArray& bytes) {
    // Gives the whole array on the first call and the end mark on the second.
    bool given = false;
    add(name, [&] {
        if (given)
            return QByteArray();
        given = true;
        return bytes;
    });
}

void StreamedZip::add(const QByteArray& name, const std::function<QByteArray()>& pieces) {
    Entry entry;
    entry.name = name;
    // Taken before the header is written, because the central directory must point at the header
    // and not at the data.
    entry.offset = quint32(file_.pos());
    // The local header defers the sizes to a data descriptor after the data.
    QByteArray header;
    put32(header, 0x04034b50);
    put16(header, 20);
    put16(header, 0x0008);
    put16(header, 8);
    // Time and date, then CRC, compressed size and size; the last three are known only once the
    // data has been deflated.
    put32(header, 0);
    put32(header, 0);
    put32(header, 0);
    put32(header, 0);
    put16(header, quint32(name.size()));
    put16(header, 0);
    header += name;
    file_.write(header);

    // The CRC and size cover the bytes before compression, so they are gathered as pieces pass
    // into the deflater; the closing empty piece changes neither.
    uLong crc = crc32(0, nullptr, 0);
    quint64 size = 0;
    const quint64 compressed = deflatePieces(
        [&] {
            const QByteArray piece = pieces();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
            size += quint64(piece.size());
            return piece;
        },
        true, [&](const char* bytes, qsizetype n) { file_.write(bytes, n); });
    entry.compressed = quint32(compressed);
    entry.size = quint32(size);
    entry.crc = quint32(crc);

    QByteArray descriptor;
    put32(descriptor, 0x08074b50);
    put32(descriptor, entry.crc);
    put32(descriptor, entry.compressed);
    put32(descriptor, entry.size);
    file_.write(descriptor);
    entries_.append(entry);
}

void StreamedZip::finish() {
    const quint32 start = quint32(file_.pos());
    QByteArray directory;
    for (const Entry& entry : entries_) {
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0008);
        put16(directory, 8);
        put32(directory, 0);
        put32(directory, entry.crc);
        put32(directory, entry.compressed);
        put32(directory, entry.size);
        put16(directory, quint32(entry.name.size()));
        put16(directory, 0);
        // Comment length, disk number and attributes, all zero; the field order is fixed by the
        // format.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, entry.offset);
        directory += entry.name;
    }
    file_.write(directory);
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    // Entries on this disk and entries in all: the same number in a one-part archive, and 16 bits
    // wide, so at most 65535.
    put16(end, quint32(entries_.size()));
    put16(end, quint32(entries_.size()));
    put32(end, quint32(directory.size()));
    put32(end, start);
    put16(end, 0);
    file_.write(end);
    file_.close();
}
