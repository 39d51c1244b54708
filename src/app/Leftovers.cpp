/*
 * Deletes files that interrupted runs or replaced conversions left on disk. Both routines list a
 * folder, pass over symbolic links and files of another owner, and count only removals that
 * succeeded.
 */
#include "app/Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

#include "audiobooks/AudiobookChapter.h"
#include "platform/paths/AppPaths.h"

namespace zeto {

namespace {

// An atomic write's temporary copy: the file's name, a dot and six letters or digits.
int removeTemporaryCopies(const QString& file) {
    const QFileInfo target(file);
    // Escaping keeps the dots in the file's name literal. For library.json, "library.json.a1B2c3"
    // matches, while "library.json.bak" does not, having three characters after the last dot.
    const QRegularExpression copy(QStringLiteral("^") +
                                  QRegularExpression::escape(target.fileName()) +
                                  QStringLiteral(R"(\.[A-Za-z0-9]{6}$)"));
    int removed = 0;
    for (const QFileInfo& entry : target.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!copy.match(entry.fileName()).hasMatch() || entry.isSymLink() ||
            entry.ownerId() != ::geteuid())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

}  // namespace

// An empty `named` keeps nothing, so every MP3 and chapter file of this user in the folder goes.
int removeUnnamedAudiobooks(const QString& folder, const QStringList& named) {
    QSet<QString> kept;
    for (const QString& path : named) {
        // Both sides are compared as absolute paths, so a relative row still protects its file.
        kept.insert(QFileInfo(path).absoluteFilePath());
        kept.insert(QFileInfo(chapterSidecarPath(path)).absoluteFilePath());
    }
    int removed = 0;
    const QStringList kinds{QStringLiteral("*.mp3"), QStringLiteral("*.chapters.json")};
    for (const QFileInfo& entry : QDir(folder).entryInfoList(kinds, QDir::Files | QDir::Hidden)) {
        if (kept.contains(entry.absoluteFilePath()) || entry.isSymLink() ||
            entry.ownerId() != ::geteuid())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

int removeLeftoversOfEarlierRuns(const QString& dataFolder, const QString& settingsFile) {
    int removed = 0;
    for (const char* name : {"library.json", "reading-history.json", "telemetry.json"})
        removed += removeTemporaryCopies(dataFolder + QLatin1Char('/') + QLatin1String(name));
    // An empty path would make the pattern match names that are just a dot and six characters.
    if (!settingsFile.isEmpty())
        removed += removeTemporaryCopies(settingsFile);
    return removed + paths::removeAbandonedTemporaryFolders();
}

}  // namespace zeto
