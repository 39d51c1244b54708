#include "library/import/ZipArchive.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "app/foundation/Subprocess.h"

namespace zeto::ZipArchive {

ZipError::ZipError(Kind kind, QString entry)
    : std::runtime_error(entry.toStdString()), kind(kind), entry(std::move(entry)) {}

namespace {

void requireUnzip() {
    const QFileInfo info(unzipPath);
    if (!info.isFile() || !info.isExecutable())
        throw ZipError(ZipError::Kind::unzipMissing, QString());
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

// unzip's listing writes these escaped ("^J"), so such a name is looked up on its own.
bool hasControlCharacter(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

}  // namespace

std::optional<Catalog> catalog(const QString& archive) {
    requireUnzip();
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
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
            entries.insert(match.captured(2), match.captured(1).toLongLong());
    }
    return entries;
}

QByteArray readEntry(const QString& name, const QString& archive, const Catalog* known) {
    requireUnzip();
    // Absolute, so the archive argument can never read as an option either.
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    qint64 size = 0;
    if (known && known->contains(name)) {
        size = known->value(name);
    } else if (known && !hasControlCharacter(name)) {
        // The listing shows such names as they are, so a name it lacks is not in the archive.
        throw ZipError(ZipError::Kind::entryNotFound, name);
    } else {
        size = listedSize(name, archivePath);
    }
    if (size > entrySizeLimit)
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

}  // namespace zeto::ZipArchive
