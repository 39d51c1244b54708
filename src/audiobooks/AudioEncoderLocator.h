#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace zeto {

// Finds the outside MP3 encoder: LAME shipped with the application, then an installed LAME, then
// an installed ffmpeg. Nothing is cached; every call searches again. Any thread.
namespace AudioEncoderLocator {

struct Encoder {
    enum class Kind { lame, ffmpeg };
    Kind kind = Kind::lame;
    // Absolute.
    QString path;

    bool operator==(const Encoder&) const = default;
};

// Where the search looks. Tests point it at folders of their own.
struct SearchPlaces {
    // Folders that hold the application's resources, in order; "bin/lame" inside one is the
    // shipped encoder.
    QStringList resourceFolders;
    QStringList lamePaths;
    QStringList ffmpegPaths;
    QString whichProgram;
};
SearchPlaces& searchPlaces();
SearchPlaces defaultSearchPlaces();

std::optional<Encoder> find();
std::optional<QString> resourceLAME();
std::optional<QString> firstExecutable(const QStringList& paths);
std::optional<QString> which(const QString& program);

QString rawValue(Encoder::Kind kind);  // "lame", "ffmpeg"

}  // namespace AudioEncoderLocator

}  // namespace zeto
