#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>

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
