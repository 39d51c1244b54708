#include "library/import/ZipArchive.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/Subprocess.h"

namespace zeto::ZipArchive {

ZipError::ZipError(Kind kind, QString entry)
    : std::runtime_error(entry.toStdString()), kind(kind), entry(std::move(entry)) {}

namespace {

// Entries read with one run are inflated whole, the unwanted ones too; past this the archive is
// read entry by entry instead.
constexpr qint64 kStreamLimit = qint64(512) << 20;

void requireUnzip() {
    const QFileInfo info(unzipPath);
    if (!info.isFile() || !info.isExecutable())
        throw ZipError(ZipError::Kind::unzipMissing, QString());
}

// unzip would wait for ever on a FIFO's writer; a folder or a device is no archive either.
bool isRegularFile(const QString& archivePath) {
    return QFileInfo(archivePath).isFile();
}

// One line of `unzip -Z -l`: permissions, version, system, size, type, compressed size, method,
// date and time, then one space and the name.
const QRegularExpression& listingLine() {
    static const QRegularExpression line(
        QStringLiteral(R"(^\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\d+\s+\S+\s+\S+\s\S+ (.*)$)"));
    return line;
}

// The uncompressed size of the one entry that the escaped pattern names.
qint64 listedSize(const QString& name, const QString& archivePath) {
    const Subprocess::Result listing = Subprocess::runCapped(
        unzipPath,
        {QStringLiteral("-Z"), QStringLiteral("-l"), archivePath, escapeEntryPattern(name)},
        1 << 20, entryTimeoutSeconds);
    if (listing.status != 0)
        throw ZipError(ZipError::Kind::entryNotFound, name);
    for (const QString& text : QString::fromUtf8(listing.standardOutput).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = listingLine().match(text);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    throw ZipError(ZipError::Kind::entryNotFound, name);
}

// unzip's listing writes these escaped ("^J"), so such a name is looked up by that form.
bool hasControlCharacter(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

}  // namespace

void Catalog::append(Entry entry) {
    if (!first_.contains(entry.name))
        first_.insert(entry.name, entries_.size());
    total_ += entry.size;
    entries_.append(std::move(entry));
}

bool Catalog::contains(const QString& name) const {
    return first_.contains(listedName(name));
}

std::optional<qint64> Catalog::size(const QString& name) const {
    const auto found = first_.constFind(listedName(name));
    if (found == first_.constEnd())
        return std::nullopt;
    return entries_[found.value()].size;
}

std::optional<Catalog> catalog(const QString& archive) {
    requireUnzip();
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    if (!isRegularFile(archivePath))
        return std::nullopt;
    // A listing line is about 80 bytes; 64 MiB is far beyond any real book.
    const Subprocess::Result listing =
        Subprocess::runCapped(unzipPath, {QStringLiteral("-Z"), QStringLiteral("-l"), archivePath},
                              qint64(64) << 20, entryTimeoutSeconds);
    if (listing.status != 0)
        return std::nullopt;
    Catalog entries;
    for (const QString& text : QString::fromUtf8(listing.standardOutput).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = listingLine().match(text);
        if (match.hasMatch())
            entries.append({match.captured(2), match.captured(1).toLongLong()});
    }
    return entries;
}

QByteArray readEntry(const QString& name, const QString& archive, const Catalog* known,
                     qint64 maxBytes) {
    requireUnzip();
    // Absolute, so the archive argument can never read as an option either.
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    if (!isRegularFile(archivePath))
        throw ZipError(ZipError::Kind::entryNotFound, name);
    qint64 size = 0;
    if (known) {
        const std::optional<qint64> listed = known->size(name);
        if (!listed)
            throw ZipError(ZipError::Kind::entryNotFound, name);
        size = *listed;
    } else {
        size = listedSize(name, archivePath);
    }
    if (size > std::min(maxBytes, entrySizeLimit))
        throw ZipError(ZipError::Kind::entryTooLarge, name);
    Subprocess::Result result;
    try {
        result = Subprocess::runCapped(
            unzipPath, {QStringLiteral("-p"), archivePath, escapeEntryPattern(name)}, size,
            entryTimeoutSeconds);
    } catch (const SubprocessOutputLimitError&) {
        // More than the archive said: damaged or made to mislead.
        throw ZipError(ZipError::Kind::entryTooLarge, name);
    }
    if (result.status != 0)
        throw ZipError(ZipError::Kind::entryNotFound, name);
    return result.standardOutput;
}

bool readEntries(const QString& archive, const Catalog& catalog, const QSet<QString>& names,
                 const std::function<void(const QString& name, QByteArray bytes)>& onEntry) {
    requireUnzip();
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    if (!isRegularFile(archivePath) || catalog.totalSize() > kStreamLimit)
        return false;
    // unzip writes every entry in the listing's order, so the listed sizes cut its output apart.
    const QList<Catalog::Entry>& entries = catalog.entries();
    QSet<QString> handed;
    qsizetype index = 0;  // the entry being received
    qint64 received = 0;  // of its bytes
    QByteArray current;   // them, when it is one asked for
    bool followsListing = true;
    const auto wanted = [&](const Catalog::Entry& entry) {
        return entry.size <= entrySizeLimit && !entry.name.contains(QLatin1Char('^')) &&
               names.contains(entry.name) && !handed.contains(entry.name);
    };
    // Hands over the entry once it is whole, and every empty one after it.
    const auto completeEntries = [&] {
        while (index < entries.size() && received == entries[index].size) {
            const Catalog::Entry& entry = entries[index];
            if (wanted(entry)) {
                handed.insert(entry.name);
                onEntry(entry.name, std::move(current));
            }
            current = QByteArray();
            received = 0;
            ++index;
        }
    };
    const Subprocess::Result result = Subprocess::stream(
        unzipPath, {QStringLiteral("-p"), archivePath}, entryTimeoutSeconds,
        [&](const QByteArray& piece) {
            completeEntries();
            for (qsizetype at = 0; at < piece.size();) {
                if (index >= entries.size()) {
                    followsListing = false;  // more than the listing declared
                    return false;
                }
                const Catalog::Entry& entry = entries[index];
                const qsizetype take =
                    qsizetype(std::min<qint64>(piece.size() - at, entry.size - received));
                // The others only pass through.
                if (wanted(entry))
                    current.append(piece.constData() + at, take);
                received += take;
                at += take;
                completeEntries();
            }
            return true;
        });
    completeEntries();
    return followsListing && result.status == 0 && !result.signalled && index == entries.size();
}

QString escapeEntryPattern(const QString& name) {
    QString escaped;
    escaped.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i == 0 && c == QLatin1Char('-')) {
            escaped += QStringLiteral("[-]");
            continue;
        }
        if (c == QLatin1Char('\\') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char('*') || c == QLatin1Char('?'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString listedName(const QString& name) {
    if (!hasControlCharacter(name))
        return name;
    QString shown;
    shown.reserve(name.size() + 4);
    for (QChar c : name) {
        if (c.unicode() == 0x7F)
            shown += QStringLiteral("^?");
        else if (c.unicode() < 0x20)
            shown += QLatin1Char('^') + QChar(c.unicode() + 0x40);
        else
            shown += c;
    }
    return shown;
}

}  // namespace zeto::ZipArchive
