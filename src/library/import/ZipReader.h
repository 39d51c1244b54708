#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "library/import/ZipArchive.h"

// A zip archive's entries read in this process with zlib: the central directory once, then each
// entry from its local header. Only what a plain archive holds is read here (one disk, no zip64,
// entries stored or deflated, not encrypted); anything else is left to the unzip reader, so an
// unusual archive reads as it always has.
namespace zeto::ZipReader {

class Archive {
public:
    // None when the archive is not a plain one this reader takes (unzip may still read it, or
    // give its own error); throws ZipError (entryNotFound) when the file is no regular file.
    static std::optional<Archive> open(const QString& archivePath);

    // The entry's bytes, as ZipArchive::readEntry gives them: larger than `maxBytes` (at most
    // entrySizeLimit) by its listing or by what it expands to: entryTooLarge; absent, or failing
    // its checksum: entryNotFound. None when the entry is one for unzip to read: a name that is
    // not plain ASCII or stands more than once, encryption, another method, a local header that
    // disagrees with the directory, data that does not inflate (unzip's inflater is not zlib's).
    // Throws SubprocessAbandonedError after Subprocess::abandonAll(), as an unzip run would.
    std::optional<QByteArray> readEntry(const QString& name,
                                        qint64 maxBytes = ZipArchive::entrySizeLimit) const;

    struct Entry {
        qint64 compressedSize = 0;
        qint64 size = 0;
        qint64 localHeader = 0;
        quint32 crc = 0;
        quint16 method = 0;
        quint16 flags = 0;
        quint16 nameLength = 0;
        bool repeated = false;
    };

private:
    std::shared_ptr<QFile> file_;
    qint64 fileSize_ = 0;
    qint64 directoryStart_ = 0;
    QHash<QByteArray, Entry> entries_;  // the first of each name
};

}  // namespace zeto::ZipReader
