/*
 * Finds a tesseract program by testing known paths first and starting the command search only when
 * none of them is an executable file. Languages then come from the names in a data folder or,
 * without one, from the program's own listing. find() yields the program and folder as a pair that
 * the language functions take, and the Hebrew check chains the two. An exception from a child
 * process ends as an empty result here, not as an error for the caller.
 */
#include "recognition/TesseractInstallation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/ApplicationResources.h"
#include "foundation/Subprocess.h"

namespace zeto {
namespace {

// Handed to both child processes, the command search and the language listing.
constexpr double kLookupTimeoutSeconds = 30;

// Folders usually carry the execute permission too, so isFile() is needed to refuse them.
// QFileInfo follows symbolic links, so a link to a program passes.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Bytes that are not valid UTF-8 become replacement characters; decoding never fails.
QString decoded(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

}  // namespace

TesseractInstallation TesseractInstallation::standard() {
    TesseractInstallation t;
    t.resourceFolder = applicationResourceDirectory(QStringLiteral("tesseract"));
    t.fixedLocations = {QStringLiteral("/home/linuxbrew/.linuxbrew/bin/tesseract"),
                        QStringLiteral("/usr/local/bin/tesseract"),
                        QStringLiteral("/opt/local/bin/tesseract"),
                        QStringLiteral("/usr/bin/tesseract")};
    t.whichProgram = QStringLiteral("/usr/bin/which");
    return t;
}

// None both without a resource folder and when its program is absent or not executable, so find()
// can go on to the other locations.
std::optional<QString> TesseractInstallation::resourceTesseractPath() const {
    if (!resourceFolder)
        return std::nullopt;
    const QString path = *resourceFolder + QStringLiteral("/bin/tesseract");
    return isExecutableFile(path) ? std::optional<QString>(path) : std::nullopt;
}

// Tells only whether the folder exists; whether it suits the chosen program is decided in find().
std::optional<QString> TesseractInstallation::resourceTessdataPath() const {
    if (!resourceFolder)
        return std::nullopt;
    const QString path = *resourceFolder + QStringLiteral("/tessdata");
    return QFileInfo(path).isDir() ? std::optional<QString>(path) : std::nullopt;
}

std::optional<QString> TesseractInstallation::whichTesseract() const {
    Subprocess::Result result;
    try {
        // The search may fail to start or run, and any exception counts as no program found.
        result = Subprocess::run(whichProgram, {QStringLiteral("tesseract")}, std::nullopt,
                                 kLookupTimeoutSeconds);
    } catch (...) {
        return std::nullopt;
    }
    if (result.status != 0)
        return std::nullopt;
    // A relative answer (PATH naming a relative folder) would mean whatever the working folder
    // holds: the runner takes absolute paths only.
    const QString path = decoded(result.standardOutput).trimmed();
    // The printed path ends in a line feed, which has to be trimmed before the file check:
    // "/usr/bin/tesseract" plus a line feed names no file.
    return QDir::isAbsolutePath(path) && isExecutableFile(path) ? std::optional<QString>(path)
                                                                : std::nullopt;
}

std::optional<TesseractInstallation::Found> TesseractInstallation::find() const {
    // Kept apart from `path` so that the end of the method can tell whether the application's own
    // program was the one chosen.
    const std::optional<QString> resource = resourceTesseractPath();
    std::optional<QString> path = resource;
    for (const QString& location : fixedLocations) {
        if (path)
            break;
        if (isExecutableFile(location))
            path = location;
    }
    // The last resort, since it costs a child process.
    if (!path)
        path = whichTesseract();
    if (!path)
        return std::nullopt;
    // The application's data goes only with the application's own program.
    const std::optional<QString> tessdata =
        resource && *resource == *path ? resourceTessdataPath() : std::nullopt;
    // With /usr/bin/tesseract chosen the folder is none, even if the application's resource folder
    // holds a tessdata folder.
    return Found{*path, tessdata};
}

QSet<QString> installedTesseractLanguages(const QString& binaryPath,
                                          const std::optional<QString>& tessdataDir) {
    return listTesseractLanguages(binaryPath, tessdataDir).codes;
}

TesseractLanguages listTesseractLanguages(const QString& binaryPath,
                                          const std::optional<QString>& tessdataDir) {
    TesseractLanguages found;
    QSet<QString>& codes = found.codes;
    // A given folder settles the answer without starting the program. A folder that does not exist
    // gives no codes, yet is still returned as dataFolder.
    if (tessdataDir) {
        for (const QString& name : QDir(*tessdataDir).entryList(QDir::Files | QDir::NoDotAndDotDot))
            if (name.endsWith(QLatin1String(".traineddata")))
                codes.insert(name.chopped(int(qstrlen(".traineddata"))));
        found.dataFolder = tessdataDir;
        return found;
    }
    Subprocess::Result result;
    try {
        result = Subprocess::run(binaryPath, {QStringLiteral("--list-langs")}, std::nullopt,
                                 kLookupTimeoutSeconds);
    } catch (...) {
        // Still empty at this point: no codes and no folder.
        return found;
    }
    // Both streams are searched, so it does not matter which one the program lists on. The line
    // feed between them keeps the last line of one from running into the first of the other.
    const QString text =
        decoded(result.standardOutput) + QLatin1Char('\n') + decoded(result.standardError);
    // List of available languages in "/usr/share/tesseract-ocr/5/tessdata/" (3):
    static const QRegularExpression heading(
        QStringLiteral("^List of available languages in \"(.+)\" \\(\\d+\\):\\s*$"));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The folder counts only if it exists on this machine; the codes below are collected
        // either way.
        if (const QRegularExpressionMatch m = heading.match(line);
            m.hasMatch() && QFileInfo(m.captured(1)).isDir())
            found.dataFolder = m.captured(1);
        QString piece = line;
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece.remove(0, 1);
        while (!piece.isEmpty() &&
               (piece.back() == u' ' || piece.back() == u'\t' || piece.back() == u'\r'))
            piece.chop(1);
        // A code has no space in it, so "eng" passes while the heading and messages of several
        // words are skipped.
        if (piece.isEmpty() || piece.contains(QLatin1Char(' ')) ||
            piece.startsWith(QLatin1String("List")))
            continue;
        codes.insert(piece);
    }
    return found;
}

// Nothing is cached: each call looks for the program again and may wait for two child processes,
// the command search and the listing. Hebrew alone is not enough; the English data must be there
// too.
bool isHebrewOCRAvailable(const TesseractInstallation& installation) {
    const std::optional<TesseractInstallation::Found> found = installation.find();
    if (!found)
        return false;
    const QSet<QString> langs = installedTesseractLanguages(found->binaryPath, found->tessdataDir);
    return langs.contains(QStringLiteral("heb")) && langs.contains(QStringLiteral("eng"));
}

bool isHebrewOCRAvailable() {
    return isHebrewOCRAvailable(TesseractInstallation::standard());
}

}  // namespace zeto
