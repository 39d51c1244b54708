/*
 * Lets files whose names do not decode be opened through Qt's string paths. Paths that survive
 * decoding pass through unchanged; others get a symbolic link, remembered with its target so that
 * handing the document over can restore the original bytes.
 */
#include "app/RawPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <unistd.h>

#include "platform/paths/AppPaths.h"

namespace zeto {

namespace {

QMutex mutex;
QHash<QString, QByteArray> linkTargets;  // guarded by mutex

bool decodes(const QByteArray& bytes) {
    // A lone byte E9 decodes to the replacement character, which encodes as EF BF BD, so the round
    // trip differs.
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// A link of a readable name to the file at the absolute `bytes`.
QString linkTo(const QByteArray& bytes) {
    const QString folder = paths::makePrivateFolder(QStringLiteral("names"));
    if (folder.isEmpty())
        return QFile::decodeName(bytes);
    const QString name = QFileInfo(QFile::decodeName(bytes)).fileName();
    const QString link =
        folder + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("file") : name);
    // When no link can be made, the caller gets the lossy decoded path, and nothing is recorded.
    if (::symlink(bytes.constData(), QFile::encodeName(link).constData()) != 0)
        return QFile::decodeName(bytes);
    QMutexLocker lock(&mutex);
    linkTargets.insert(link, bytes);
    return link;
}

}  // namespace

QString openablePath(const QByteArray& argument, const QByteArray& workingDirectory) {
    QByteArray bytes = argument;
    if (!bytes.startsWith('/'))
        bytes = workingDirectory + '/' + argument;
    if (decodes(bytes))
        return QFile::decodeName(bytes);
    return linkTo(bytes);
}

QString handOverAddress(const QUrl& document) {
    if (document.isLocalFile()) {
        QMutexLocker lock(&mutex);
        // Slashes stay unescaped, and the encoded result is pure ASCII, so Latin-1 conversion
        // loses nothing.
        const auto target = linkTargets.constFind(document.toLocalFile());
        if (target != linkTargets.constEnd())
            return QStringLiteral("file://") + QString::fromLatin1(target->toPercentEncoding("/"));
    }
    return document.toString(QUrl::FullyEncoded);
}

QUrl openableURL(const QUrl& address) {
    if (!address.isLocalFile())
        return address;
    // Taking the path still encoded keeps %E9 as that byte; a decoded QString could not carry it.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(address.path(QUrl::FullyEncoded).toLatin1());
    if (decodes(bytes))
        return address;
    return QUrl::fromLocalFile(linkTo(bytes));
}

}  // namespace zeto
