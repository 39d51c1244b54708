#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// Archive entries read through the system's unzip program.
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
        entryTooLarge,  // the entry says, or turns out to be, larger than its limit
    };
    ZipError(Kind kind, QString entry);
    Kind kind;
    QString entry;  // as requested, before escaping
};

// Every entry with its uncompressed size, in the archive's order, from one listing. Names with
// control characters are listed as unzip shows them ("a^Jb" for "a", line feed, "b").
class Catalog {
public:
    struct Entry {
        QString name;
        qint64 size = 0;
    };
    void append(Entry entry);
    const QList<Entry>& entries() const { return entries_; }
    // The first entry listed under the name; a name with control characters is looked up as
    // unzip shows it.
    bool contains(const QString& name) const;
    std::optional<qint64> size(const QString& name) const;
    // Every entry's size added up.
    qint64 totalSize() const { return total_; }

private:
    QList<Entry> entries_;
    QHash<QString, qsizetype> first_;
    qint64 total_ = 0;
};
// None when the archive cannot be listed (not a zip, damaged, not a regular file).
std::optional<Catalog> catalog(const QString& archivePath);

// The entry's bytes. Its size is checked first (from `known` when given, else from a listing of
// that entry alone), so an entry larger than `maxBytes` (at most entrySizeLimit) is refused
// before it is expanded, and an entry that expands past its listed size is cut off. A name that
// `known` lacks is not looked for. Throws ZipError, or the subprocess runner's launch, time-out
// and abandon errors.
QByteArray readEntry(const QString& name, const QString& archivePath,
                     const Catalog* known = nullptr, qint64 maxBytes = entrySizeLimit);

// Many entries with one unzip run: `onEntry` gets the bytes of each named entry (the first of
// several of one name) in the archive's order, on the calling thread. Returns false when the
// run's output did not follow the listing (an encrypted or damaged entry, or an archive whose
// entries are too large together to be streamed): what was handed over cannot be trusted, and
// the caller reads the entries one by one. Entries larger than entrySizeLimit are never handed
// over. Names with control characters are left to readEntry. An exception from `onEntry` stops
// the run and propagates.
bool readEntries(const QString& archivePath, const Catalog& catalog, const QSet<QString>& names,
                 const std::function<void(const QString& name, QByteArray bytes)>& onEntry);

// The name as an unzip pattern that matches only itself: its wildcard characters escaped and a
// leading "-", which unzip would take for an option, written as a one-character class.
QString escapeEntryPattern(const QString& name);
// The name as unzip's listing shows it: each control character as "^" and a letter.
QString listedName(const QString& name);

}  // namespace zeto::ZipArchive
