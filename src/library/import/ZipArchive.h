#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>

// Archive entries read through the system's unzip program, one process per entry.
namespace zeto::ZipArchive {

inline const QString unzipPath = QStringLiteral("/usr/bin/unzip");
// No entry is read past this size (uncompressed), however small the archive.
inline constexpr qint64 entrySizeLimit = qint64(256) << 20;
// An entry that expands for longer than this is given up.
inline constexpr double entryTimeoutSeconds = 60.0;

struct ZipError : std::runtime_error {
    enum class Kind {
        entryNotFound,  // unzip ended with a non-zero status (no entry, no archive, damage)
        unzipMissing,   // /usr/bin/unzip is not an executable file
        entryTooLarge,  // the entry says, or turns out to be, larger than entrySizeLimit
    };
    ZipError(Kind kind, QString entry);
    Kind kind;
    QString entry;  // as requested, before escaping
};

// Every entry name with its uncompressed size, from one listing of the archive; none when the
// archive cannot be listed. Lets a reader of many entries check their sizes with one process.
using Catalog = QHash<QString, qint64>;
std::optional<Catalog> catalog(const QString& archivePath);

// The entry's bytes. Its size is checked first (from `known` when it lists the entry, else from
// a listing of that entry alone), so an oversized entry is refused before it is expanded, and an
// entry that expands past its listed size is cut off. Throws ZipError, or the subprocess
// runner's launch and time-out errors.
QByteArray readEntry(const QString& name, const QString& archivePath,
                     const Catalog* known = nullptr);

// The name as an unzip pattern that matches only itself: its wildcard characters escaped and a
// leading "-", which unzip would take for an option, written as a one-character class.
QString escapeEntryPattern(const QString& name);

}  // namespace zeto::ZipArchive
