#pragma once
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "setup/SetupRouteFlags.h"

namespace zeto {

// The wizard's pages in their fixed order; raw values are the case names.
enum class SetupStep {
    signIn,
    returning,
    welcome,
    permissions,
    voices,
    voicesStandard,
    voicesPremium,
    engine,
    reading,
    player,
    done
};

// The sections of the step bar, in order (raw values 0 to 4).
enum class SetupStage { intro, permissions, voices, reading, done };

QString rawValue(SetupStep step);
// The step whose name equals the text exactly; none for any other text.
std::optional<SetupStep> setupStepFromRawValue(const QString& raw);
QList<SetupStep> allSetupSteps();

int rawValue(SetupStage stage);
std::optional<SetupStage> setupStageFromRawValue(int raw);
QList<SetupStage> allSetupStages();

inline size_t qHash(SetupStep step, size_t seed = 0) {
    return qHash(rawValue(step), seed);
}

namespace SetupSteps {

// The eight pages after the gate and the welcome.
const QList<SetupStep>& spine();
// None for the gate (sign-in and returning).
std::optional<SetupStage> stage(SetupStep step);
// The spine without the cloud-voice pages or the engine page when they are not shown.
QList<SetupStep> flow(bool showsCloudVoices, bool showsEngine);
// The first page: sign-in while an account service has nobody signed in, else welcome back for
// a user who completed setup before, else welcome. Without an account service there is no
// sign-in page (it could never be passed).
SetupStep start(const SetupRouteFlags& flags, bool hasAccountService);
// The step after `step`, or none when the wizard is finished.
std::optional<SetupStep> next(SetupStep step, const SetupRouteFlags& flags);
// (position, total) from 1 within the step's section, when the section shows more than one page.
std::optional<std::pair<int, int>> progress(SetupStep step, bool showsCloudVoices,
                                            bool showsEngine);

}  // namespace SetupSteps

}  // namespace zeto
