/*
 * Collects candidate folders in order of preference, then returns the first one that is a
 * directory at the time of the call. Nothing is cached, so a second call looks at the disk again.
 */
#include "foundation/ApplicationResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zeto {

std::optional<QString> applicationResourceDirectory(const QString& name) {
    QStringList candidates;
    const QString applicationDir = QCoreApplication::applicationDirPath();
    if (!applicationDir.isEmpty()) {
        // Tests only the Resources folder itself; when `name` is missing inside it, the last loop
        // still moves on to the later candidates.
        if (QFileInfo(applicationDir + QStringLiteral("/Resources")).isDir())
            candidates << applicationDir + QStringLiteral("/Resources/") + name;
        candidates << QDir::cleanPath(applicationDir + QStringLiteral("/../share/zetoreader/") +
                                      name);
    }
    candidates << QDir::currentPath() + QStringLiteral("/Resources/") + name;
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        // The canonical path resolves symbolic links and is empty for a file that does not exist,
        // so a bare command name started through PATH normally adds no candidate.
        const QString executable = QFileInfo(arguments.first()).canonicalFilePath();
        if (!executable.isEmpty())
            candidates << QDir::cleanPath(QFileInfo(executable).path() +
                                          QStringLiteral("/../../../Resources/") + name);
    }
    for (const QString& data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << data + QStringLiteral("/zetoreader/") + name;
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isDir())
            return candidate;
    return std::nullopt;
}

}  // namespace zeto
