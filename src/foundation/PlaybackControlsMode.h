#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// When the floating player shows; raw values are the case names.
enum class PlaybackControlsMode { whileReading, always, off };

QString rawValue(PlaybackControlsMode value);
std::optional<PlaybackControlsMode> playbackControlsModeFromRawValue(const QString& raw);
QList<PlaybackControlsMode> allPlaybackControlsModes();

}  // namespace zeto
