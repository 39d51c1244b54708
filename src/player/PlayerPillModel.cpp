/*
 * Holds the pill's state and announces changes to it. The setters all go through one helper that
 * emits changed() only when a value really differs, so repeated updates cost the view nothing.
 */
#include "player/PlayerPillModel.h"

#include "app/foundation/Localization.h"

namespace zeto {

PlayerPillModel::PlayerPillModel(QObject* parent) : QObject(parent) {}

template <typename T>
void PlayerPillModel::assign(T& field, const T& value) {
    // The comparison is exact, also for doubles and for an empty optional against a set one. The
    // field is stored before the signal, so slots read the new value.
    if (field == value)
        return;
    field = value;
    emit changed();
}

void PlayerPillModel::setIsReading(bool value) {
    assign(isReading_, value);
}
void PlayerPillModel::setIsPaused(bool value) {
    assign(isPaused_, value);
}
void PlayerPillModel::setCanSeek(bool value) {
    assign(canSeek_, value);
}
void PlayerPillModel::setScale(double value) {
    assign(scale_, value);
}
void PlayerPillModel::setProgress(std::optional<double> value) {
    assign(progress_, value);
}
void PlayerPillModel::setSpeed(double value) {
    assign(speed_, value);
}
void PlayerPillModel::setVoiceName(std::optional<QString> value) {
    assign(voiceName_, value);
}
void PlayerPillModel::setIsSpeedFlashing(bool value) {
    assign(isSpeedFlashing_, value);
}

QString PlayerPillModel::playLabel() const {
    // isPaused_ counts only during a read.
    if (!isReading_)
        return localizedString(QStringLiteral("Read full screen"));
    return localizedString(isPaused_ ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

}  // namespace zeto
