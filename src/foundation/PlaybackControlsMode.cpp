/*
 * Converts the player's display mode to text and back. Parsing compares the text with each listed
 * mode's raw value, case-sensitively, and gives nothing for an unknown one.
 */
#include "foundation/PlaybackControlsMode.h"

namespace zeto {

QString rawValue(PlaybackControlsMode value) {
    switch (value) {
        case PlaybackControlsMode::whileReading:
            return QStringLiteral("whileReading");
        case PlaybackControlsMode::always:
            return QStringLiteral("always");
        case PlaybackControlsMode::off:
            return QStringLiteral("off");
    }
    return {};
}

std::optional<PlaybackControlsMode> playbackControlsModeFromRawValue(const QString& raw) {
    for (const PlaybackControlsMode value : allPlaybackControlsModes())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

// Parsing relies on this list: a mode left out could be written as text but not read back.
QList<PlaybackControlsMode> allPlaybackControlsModes() {
    return {
        PlaybackControlsMode::whileReading,
        PlaybackControlsMode::always,
        PlaybackControlsMode::off,
    };
}

}  // namespace zeto
