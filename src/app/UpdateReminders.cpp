/*
 * Turns the updater's callbacks into calls on the presence functions, skipping unset ones, since
 * calling an empty std::function throws. The badge set for an unrequested update is cleared on
 * attention and again when the session finishes.
 */
#include "app/UpdateReminders.h"

namespace zeto {

void UpdateReminders::willPresentUpdate(bool userInitiated) {
    if (presence_.setRegularApplication)
        presence_.setRegularApplication(true);
    if (userInitiated)
        return;
    if (presence_.setBadgeLabel)
        presence_.setBadgeLabel(QStringLiteral("1"));
    if (presence_.requestInformationalAttention)
        presence_.requestInformationalAttention();
}

void UpdateReminders::didGiveUserAttentionToUpdate() {
    if (presence_.setBadgeLabel)
        presence_.setBadgeLabel(QString());
}

void UpdateReminders::willFinishUpdateSession() {
    if (presence_.setBadgeLabel)
        presence_.setBadgeLabel(QString());
    if (presence_.setRegularApplication)
        presence_.setRegularApplication(false);
}

}  // namespace zeto
