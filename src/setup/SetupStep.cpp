/*
 * Works out the wizard's route from the values passed in, without remembering where the user is.
 * The spine gives the order of pages, flow() drops the hidden ones, and next() and progress()
 * build on both, while start() picks the entry page. The conversions to and from raw values let a
 * step be saved and read back.
 */
#include "setup/SetupStep.h"

namespace zeto {

// SetupStateStore writes these names to the defaults, so renaming one would make a step saved
// under the old name read back as none.
QString rawValue(SetupStep step) {
    switch (step) {
        case SetupStep::signIn:
            return QStringLiteral("signIn");
        case SetupStep::returning:
            return QStringLiteral("returning");
        case SetupStep::welcome:
            return QStringLiteral("welcome");
        case SetupStep::permissions:
            return QStringLiteral("permissions");
        case SetupStep::voices:
            return QStringLiteral("voices");
        case SetupStep::voicesStandard:
            return QStringLiteral("voicesStandard");
        case SetupStep::voicesPremium:
            return QStringLiteral("voicesPremium");
        case SetupStep::engine:
            return QStringLiteral("engine");
        case SetupStep::reading:
            return QStringLiteral("reading");
        case SetupStep::player:
            return QStringLiteral("player");
        case SetupStep::done:
            return QStringLiteral("done");
    }
    return {};
}

// setupStepFromRawValue() searches this list, so a step left out here could be saved but not read
// back.
QList<SetupStep> allSetupSteps() {
    return {SetupStep::signIn,        SetupStep::returning, SetupStep::welcome,
            SetupStep::permissions,   SetupStep::voices,    SetupStep::voicesStandard,
            SetupStep::voicesPremium, SetupStep::engine,    SetupStep::reading,
            SetupStep::player,        SetupStep::done};
}

// Compares against rawValue(), so writing and reading share one set of names. Case counts:
// "SignIn" gives none.
std::optional<SetupStep> setupStepFromRawValue(const QString& raw) {
    for (SetupStep step : allSetupSteps())
        if (rawValue(step) == raw)
            return step;
    return std::nullopt;
}

int rawValue(SetupStage stage) {
    return static_cast<int>(stage);
}

// The step bar draws its sections in this order, and setupStageFromRawValue() takes its upper
// limit from the length.
QList<SetupStage> allSetupStages() {
    return {SetupStage::intro, SetupStage::permissions, SetupStage::voices, SetupStage::reading,
            SetupStage::done};
}

std::optional<SetupStage> setupStageFromRawValue(int raw) {
    // The check comes before the cast, so 0 to 4 pass while -1 and 5 give none. It relies on the
    // list holding every stage of the enum.
    if (raw < 0 || raw >= allSetupStages().size())
        return std::nullopt;
    return static_cast<SetupStage>(raw);
}

namespace SetupSteps {

// Built on first use and then shared by reference. next() walks this list by index, so its order
// is the order of the pages.
const QList<SetupStep>& spine() {
    static const QList<SetupStep> steps{SetupStep::permissions,    SetupStep::voices,
                                        SetupStep::voicesStandard, SetupStep::voicesPremium,
                                        SetupStep::engine,         SetupStep::reading,
                                        SetupStep::player,         SetupStep::done};
    return steps;
}

// Several pages may share a section; progress() counts them through this mapping.
std::optional<SetupStage> stage(SetupStep step) {
    switch (step) {
        case SetupStep::signIn:
        case SetupStep::returning:
            return std::nullopt;
        case SetupStep::welcome:
            return SetupStage::intro;
        case SetupStep::permissions:
            return SetupStage::permissions;
        case SetupStep::voices:
        case SetupStep::voicesStandard:
        case SetupStep::voicesPremium:
        case SetupStep::engine:
            return SetupStage::voices;
        case SetupStep::reading:
        case SetupStep::player:
            return SetupStage::reading;
        case SetupStep::done:
            return SetupStage::done;
    }
    return std::nullopt;
}

// Filters without reordering. With both flags false the result is permissions, voices, reading,
// player, done.
QList<SetupStep> flow(bool showsCloudVoices, bool showsEngine) {
    QList<SetupStep> steps;
    for (SetupStep step : spine()) {
        const bool cloud = step == SetupStep::voicesStandard || step == SetupStep::voicesPremium;
        if ((cloud && !showsCloudVoices) || (step == SetupStep::engine && !showsEngine))
            continue;
        steps.append(step);
    }
    return steps;
}

SetupStep start(const SetupRouteFlags& flags, bool hasAccountService) {
    // Being signed out outranks an earlier completion, so a returning user signs in first.
    if (hasAccountService && !flags.signedIn)
        return SetupStep::signIn;
    return flags.completedBefore ? SetupStep::returning : SetupStep::welcome;
}

std::optional<SetupStep> next(SetupStep step, const SetupRouteFlags& flags) {
    switch (step) {
        case SetupStep::signIn:
            // While nobody is signed in the answer is the same page again, so the gate cannot be
            // passed.
            if (!flags.signedIn)
                return SetupStep::signIn;
            return flags.completedBefore ? SetupStep::returning : SetupStep::welcome;
        case SetupStep::returning:
        case SetupStep::welcome:
            return SetupStep::permissions;
        case SetupStep::done:
            return std::nullopt;
        default:
            break;
    }
    // Walk on from the step's place in the whole spine, so a hidden page still leads onwards.
    const QList<SetupStep> shown = flow(flags.showsCloudVoices, flags.showsEngine);
    const QList<SetupStep>& all = spine();
    // From voices (index 1) with the cloud pages hidden and the engine shown, it passes over 2 and
    // 3 and returns engine at 4. A step outside the spine has index -1, so i starts at 0 and the
    // loop does not run.
    for (qsizetype i = all.indexOf(step) + 1; i > 0 && i < all.size(); ++i)
        if (shown.contains(all[i]))
            return all[i];
    return std::nullopt;
}

std::optional<std::pair<int, int>> progress(SetupStep step, bool showsCloudVoices,
                                            bool showsEngine) {
    const std::optional<SetupStage> section = stage(step);
    if (!section)
        return std::nullopt;
    QList<SetupStep> pages;
    for (SetupStep page : flow(showsCloudVoices, showsEngine))
        if (stage(page) == section)
            pages.append(page);
    // With everything shown, voicesPremium is the third of four voices pages and gives (3, 4).
    // With the cloud and engine pages hidden only voices is left, which gives none, as does a step
    // that is itself hidden.
    const qsizetype index = pages.indexOf(step);
    if (pages.size() < 2 || index < 0)
        return std::nullopt;
    return std::pair{int(index) + 1, int(pages.size())};
}

}  // namespace SetupSteps

}  // namespace zeto
