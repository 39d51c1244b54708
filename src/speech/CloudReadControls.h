#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "speech/SpokenAudioLog.h"

namespace zeto {

// What the routing engine needs of a cloud engine beyond the engine interface: the play position,
// the live rate and the two reports a streamed read adds.
class CloudReadControls {
public:
    virtual ~CloudReadControls() = default;

    // The play head entered a new piece: a provider of that piece's MP3 bytes and the rate.
    std::function<void(SpokenAudioLog::MP3Provider, float)> onSegmentStarted;
    // The read failed after audio began: the UTF-16 offset to continue from and the message.
    std::function<void(int, const QString&)> onFailedAfterStart;

    // Seconds played in the current piece; none without a position.
    virtual std::optional<double> playbackSeconds() const = 0;
    // Sets the read's speed factor and the player's rate at once.
    virtual void applyPlaybackRate(float factor) = 0;
};

}  // namespace zeto
