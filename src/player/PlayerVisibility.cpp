/*
 * Decides whether the player is wanted from the settings, the read state and a remembered
 * dismissal. follow() compares each read state with the previous one, so only a change starts or
 * cancels the auto-hide timer, and wantsShown() then answers without changing anything.
 */
#include "player/PlayerVisibility.h"

namespace zeto {

PlayerVisibility::PlayerVisibility(QObject* parent) : QObject(parent) {}

PlayerVisibility::~PlayerVisibility() = default;

PlayerVisibility::ReadEdge PlayerVisibility::follow(bool reading, const AppSettings& settings) {
    ReadEdge edge = ReadEdge::none;
    if (!reading && wasReading_) {
        edge = ReadEdge::ended;
        scheduleAutoHide(settings);
    } else if (reading && !wasReading_) {
        edge = ReadEdge::began;
        dismissed_ = false;
        autoHide_.reset();
    }
    wasReading_ = reading;
    return edge;
}

void PlayerVisibility::dismiss() {
    dismissed_ = true;
    autoHide_.reset();
}

bool PlayerVisibility::wantsShown(const AppSettings& settings, bool reading,
                                  bool screenRecordingGranted) const {
    switch (settings.playbackControls) {
        case PlaybackControlsMode::whileReading:
            // A dismissal has no effect in this mode; the read state alone decides.
            return reading;
        case PlaybackControlsMode::always:
            return !dismissed_ && screenRecordingGranted;
        case PlaybackControlsMode::off:
            break;
    }
    return false;
}

void PlayerVisibility::scheduleAutoHide(const AppSettings& settings) {
    // Dropping the old timer first leaves at most one pending, and none when the settings don't
    // ask for it.
    autoHide_.reset();
    if (settings.playbackControls != PlaybackControlsMode::always ||
        !settings.playbackControlsAutoHide)
        return;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer.get(), &QTimer::timeout, this, [this] {
        // Its own timeout is still on the stack.
        autoHide_.release()->deleteLater();
        // Set before the signal, so a slot that calls wantsShown() already sees the dismissal.
        dismissed_ = true;
        emit autoHidden();
    });
    timer->start(kAutoHideMs);
    autoHide_ = std::move(timer);
}

}  // namespace zeto
