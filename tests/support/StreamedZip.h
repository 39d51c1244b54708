#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>

// Deflates `pieces` (called until it returns an empty array) as they come, handing each piece of
// output to `sink`: raw, as in a zip entry, or with zlib's header, as in a PDF's FlateDecode
// stream. The number of bytes it gave.
quint64 deflatePieces(const std::function<QByteArray()>& pieces, bool raw,
                      const std::function<void(const char*, qsizetype)>& sink);

// A zip archive written entry by entry, each entry's bytes made piece by piece and deflated as
// they come, so that an entry of hundreds of megabytes never has to be held (nor put on disk
// uncompressed) to make a file of a few hundred kilobytes.
class StreamedZip {
public:
    explicit StreamedZip(const QString& path);
    ~StreamedZip();
    // `pieces` is called until it returns an empty array.
    void add(const QByteArray& name, const std::function<QByteArray()>& pieces);
    void add(const QByteArray& name, const QByteArray& bytes);
    // Writes the central directory; the archive is whole afterwards.
    void finish();

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 compressed = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    QFile file_;
    QList<Entry> entries_;
};
