#pragma once
#include <QString>
#include <optional>

namespace zeto {

// The playing time of an MP3 file in seconds, from a scan of all its frames (the header's own
// figure can be stale after a repair); none when the file cannot be read as MP3.
std::optional<double> mp3FileDuration(const QString& path);

}  // namespace zeto
