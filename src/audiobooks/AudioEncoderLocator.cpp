/*
 * Looks for an encoder in fixed places first and asks an outside lookup program only when those
 * fail. All searches read the one shared SearchPlaces, and every candidate must pass the same file
 * test before it is returned. A failed lookup counts as "not found", so callers get an empty
 * optional and no exception from it.
 */
#include "audiobooks/AudioEncoderLocator.h"

#include "app/foundation/Subprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace zeto::AudioEncoderLocator {

namespace {

// isFile follows symbolic links, so a linked program passes, while a folder, which may carry the
// execute permission too, does not.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

}  // namespace

SearchPlaces defaultSearchPlaces() {
    SearchPlaces places;
    // Only beside the executable: a resource folder in the working directory could hand us any
    // program to run.
    const QString here = QCoreApplication::applicationDirPath();
    // The second folder lies three levels above the real location of the executable, with links
    // resolved: "/a/b/c/d" gives "/a/Resources".
    if (!here.isEmpty()) {
        places.resourceFolders << here + QStringLiteral("/Resources")
                               << QDir::cleanPath(QFileInfo(here).canonicalFilePath() +
                                                  QStringLiteral("/../../../Resources"));
    }
    places.lamePaths = {QStringLiteral("/opt/homebrew/bin/lame"),
                        QStringLiteral("/usr/local/bin/lame"),
                        QStringLiteral("/opt/local/bin/lame"), QStringLiteral("/usr/bin/lame")};
    places.ffmpegPaths = {
        QStringLiteral("/opt/homebrew/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg"),
        QStringLiteral("/opt/local/bin/ffmpeg"), QStringLiteral("/usr/bin/ffmpeg")};
    places.whichProgram = QStringLiteral("/usr/bin/which");
    return places;
}

// Built on the first call, which must come after the QCoreApplication exists: without one the
// directory is empty and no resource folder is ever added. Changes through the reference take no
// lock, so make them while no search is running.
SearchPlaces& searchPlaces() {
    static SearchPlaces places = defaultSearchPlaces();
    return places;
}

std::optional<QString> resourceLAME() {
    for (const QString& folder : searchPlaces().resourceFolders) {
        // An empty folder would turn into "/bin/lame", a system path and not a shipped encoder.
        if (folder.isEmpty())
            continue;
        const QString path = folder + QStringLiteral("/bin/lame");
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> firstExecutable(const QStringList& paths) {
    for (const QString& path : paths)
        if (isExecutableFile(path))
            return path;
    return std::nullopt;
}

std::optional<QString> which(const QString& program) {
    Subprocess::Result result;
    try {
        // Blocks for up to 10 seconds; a launch failure or a time-out ends in the catch below.
        result = Subprocess::run(searchPlaces().whichProgram, {program}, std::nullopt, 10.0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (result.status != 0)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(result.standardOutput);
    // Bytes that are not UTF-8 are refused, since replacement characters would name a different
    // file.
    if (utf8.hasError())
        return std::nullopt;
    const QString path = text.trimmed();
    // A relative answer (a "." on PATH) would name a program of the working directory.
    if (path.isEmpty() || !isExecutableFile(path))
        return std::nullopt;
    return path;
}

// Any LAME wins over any ffmpeg, even one found only through PATH over an ffmpeg in a fixed place.
// With neither in its fixed places, two lookups run and may block for about 20 seconds.
std::optional<Encoder> find() {
    if (auto path = resourceLAME())
        return Encoder{Encoder::Kind::lame, *path};
    if (auto path = firstExecutable(searchPlaces().lamePaths))
        return Encoder{Encoder::Kind::lame, *path};
    if (auto path = which(QStringLiteral("lame")))
        return Encoder{Encoder::Kind::lame, *path};
    if (auto path = firstExecutable(searchPlaces().ffmpegPaths))
        return Encoder{Encoder::Kind::ffmpeg, *path};
    if (auto path = which(QStringLiteral("ffmpeg")))
        return Encoder{Encoder::Kind::ffmpeg, *path};
    return std::nullopt;
}

QString rawValue(Encoder::Kind kind) {
    return kind == Encoder::Kind::lame ? QStringLiteral("lame") : QStringLiteral("ffmpeg");
}

}  // namespace zeto::AudioEncoderLocator
