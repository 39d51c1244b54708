// The wizard's vocabulary and memory: the step order for every route, the sub-step counts, the
// store's three keys across relaunches, the launch rule and the version text.
#include <gtest/gtest.h>

#include "SetupRig.h"
#include "setup/AppVersion.h"
#include "setup/SetupStep.h"

using namespace zeto;
using namespace zeto::test;
using S = SetupStep;

namespace {

// Fills the struct by position. Four bools in a row are easy to swap unnoticed, so keep this order
// the same as the struct's.
SetupRouteFlags flags(bool signedIn, bool before, bool cloud, bool engine) {
    return {signedIn, before, cloud, engine};
}

}  // namespace

TEST(SetupStep, RawValuesAreTheCaseNamesExactly) {
    // The round trip covers each listed step, so a step whose text cannot be read back fails here.
    // The texts are stored as the resume step, so renaming one would lose a saved place.
    for (S step : allSetupSteps()) EXPECT_EQ(setupStepFromRawValue(rawValue(step)), step);
    EXPECT_EQ(rawValue(S::voicesStandard), QStringLiteral("voicesStandard"));
    // Matching is by exact case, and an empty text is no step.
    EXPECT_FALSE(setupStepFromRawValue(QStringLiteral("Permissions")));
    EXPECT_FALSE(setupStepFromRawValue(QString()));
    EXPECT_EQ(setupStageFromRawValue(4), SetupStage::done);
    EXPECT_FALSE(setupStageFromRawValue(5));
    EXPECT_FALSE(setupStageFromRawValue(-1));
}

// Sign-in leads back to itself until the account is signed in, then to the returning page after an
// earlier completion or to the welcome page without one. From the voices page the cloud flag
// decides first, then the engine flag; with both off the route goes straight to reading.
TEST(SetupStep, NextFollowsTheRouteFlags) {
    struct Case {
        S from;
        SetupRouteFlags flags;
        std::optional<S> next;
    } cases[] = {
        {S::signIn, flags(false, true, true, true), S::signIn},
        {S::signIn, flags(true, true, true, true), S::returning},
        {S::signIn, flags(true, false, true, true), S::welcome},
        {S::returning, flags(true, true, false, false), S::permissions},
        {S::welcome, flags(false, false, false, false), S::permissions},
        {S::permissions, flags(true, false, false, false), S::voices},
        {S::voices, flags(true, false, false, false), S::reading},
        {S::voices, flags(true, false, false, true), S::engine},
        {S::voices, flags(true, false, true, true), S::voicesStandard},
        {S::voicesPremium, flags(true, false, true, false), S::reading},
        {S::voicesPremium, flags(true, false, true, true), S::engine},
        // A hidden page still leads onwards from its place.
        {S::voicesStandard, flags(true, false, false, false), S::reading},
        {S::engine, flags(true, false, false, false), S::reading},
        {S::reading, flags(true, false, true, true), S::player},
        {S::player, flags(true, false, true, true), S::done},
        {S::done, flags(true, false, true, true), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.from).toStdString());
        EXPECT_EQ(SetupSteps::next(c.from, c.flags), c.next);
    }
}

TEST(SetupStep, FlowAndProgressCountOnlyThePagesShown) {
    EXPECT_EQ(SetupSteps::flow(false, false),
              (QList<S>{S::permissions, S::voices, S::reading, S::player, S::done}));
    using P = std::optional<std::pair<int, int>>;
    // `progress` is the page's place and the number of pages in its stage. With cloud and engine
    // on, the voices stage runs voices, voicesStandard, voicesPremium, engine, so voicesPremium is
    // 3 of 4. With only the engine on, it is voices and engine, so engine is 2 of 2. A stage of
    // one page, or a page that is not shown, has no progress.
    struct Case {
        S step;
        bool cloud, engine;
        P progress;
    } cases[] = {
        {S::voicesPremium, true, true, std::pair{3, 4}},
        {S::engine, true, true, std::pair{4, 4}},
        {S::voices, true, false, std::pair{1, 3}},
        {S::engine, false, true, std::pair{2, 2}},
        {S::voices, false, false, std::nullopt},
        {S::voicesStandard, false, true, std::nullopt},
        {S::reading, false, false, std::pair{1, 2}},
        {S::player, false, false, std::pair{2, 2}},
        {S::welcome, true, true, std::nullopt},
        {S::permissions, true, true, std::nullopt},
        {S::done, true, true, std::nullopt},
        {S::signIn, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.step).toStdString());
        EXPECT_EQ(SetupSteps::progress(c.step, c.cloud, c.engine), c.progress);
    }
}

// The last argument tells whether there is an account service. Without one, being signed out does
// not matter and only an earlier completion chooses the page; with one, a signed-out user starts
// at sign-in.
TEST(SetupStep, TheFirstPageHasNoSignInWithoutAnAccountService) {
    EXPECT_EQ(SetupSteps::start(flags(false, false, false, false), false), S::welcome);
    EXPECT_EQ(SetupSteps::start(flags(false, true, false, false), false), S::returning);
    EXPECT_EQ(SetupSteps::start(flags(false, false, true, true), true), S::signIn);
    EXPECT_EQ(SetupSteps::start(flags(true, false, true, true), true), S::welcome);
}

TEST(SetupStateStore, KeepsItsThreeKeysAcrossRelaunches) {
    SetupRig rig;
    EXPECT_EQ(rig.setupState->state(), SetupState{});
    EXPECT_TRUE(rig.setupState->needsSetup());
    rig.setupState->markStarted();
    rig.setupState->saveResumeStep(S::permissions);
    // Read from the defaults themselves, past the store, to pin the key names and the stored form:
    // the step is saved as its raw text.
    EXPECT_EQ(rig.setupDefaults.value("setupResumeStep"), QStringLiteral("permissions"));
    EXPECT_EQ(rig.setupDefaults.value("setupStarted"), true);
    rig.relaunch();
    EXPECT_EQ(rig.setupState->state(), (SetupState{std::nullopt, S::permissions, true}));
    rig.setupState->markCompleted(QStringLiteral("1.2"));
    // Completing removes the resume key, so a finished wizard leaves no step to return to. The
    // started mark stays, as the next state shows.
    EXPECT_FALSE(rig.setupDefaults.contains("setupResumeStep"));
    rig.relaunch();
    EXPECT_EQ(rig.setupState->state(), (SetupState{QStringLiteral("1.2"), std::nullopt, true}));
    EXPECT_FALSE(rig.setupState->needsSetup());
    rig.setupState->saveResumeStep(S::permissions);
    rig.setupState->clearResumeStep();
    rig.relaunch();
    EXPECT_FALSE(rig.setupState->state().resumeStep);

    // A resume text that is not a case name reads as none.
    for (const char* text : {"Permissions", "permissions ", "42"}) {
        // Written behind the store's back, so only the relaunch makes it read the text. The
        // trailing space in "permissions " is enough to refuse it: nothing is trimmed.
        rig.setupDefaults.setValue("setupResumeStep", QString::fromLatin1(text));
        rig.relaunch();
        EXPECT_FALSE(rig.setupState->state().resumeStep) << text;
    }
}

TEST(SetupStateStore, TheLaunchRuleTakesOnlySavedSettingsAsEvidenceOfAnEarlierInstall) {
    // `after` is the completed version once the rule has run. Saved settings alone are marked
    // "pre-setup", but a started wizard keeps them from counting, since the wizard may have saved
    // them itself. A version already stored is not overwritten.
    struct Case {
        const char* name;
        bool savedSettings;
        bool started;
        std::optional<QString> completed;
        std::optional<QString> after;
    } cases[] = {
        // On X11 every client may read the screen: a granted screen permission is no evidence,
        // so a fresh install sees the wizard.
        {"fresh install", false, false, std::nullopt, std::nullopt},
        {"in use before the wizard", true, false, std::nullopt, QStringLiteral("pre-setup")},
        {"a wizard started, not finished", true, true, std::nullopt, std::nullopt},
        {"a real completion", true, false, QStringLiteral("1.0.0"), QStringLiteral("1.0.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetupRig rig;
        // The earlier state is put in place before the rule runs, as it would be at a real launch.
        if (c.started)
            rig.setupState->markStarted();
        if (c.completed)
            rig.setupState->markCompleted(*c.completed);
        applySetupLaunchRule(*rig.setupState, c.savedSettings);
        EXPECT_EQ(rig.setupState->state().completedVersion, c.after);
    }
}

TEST(AppVersion, IsTheShortVersionOrDev) {
    EXPECT_EQ(appVersionString({}), QStringLiteral("dev"));
    // A number under the key is not turned into text: 12 gives "dev", not "12".
    EXPECT_EQ(appVersionString({{"CFBundleShortVersionString", 12}}), QStringLiteral("dev"));
    EXPECT_EQ(appVersionString({{"CFBundleShortVersionString", "2.1"}}), QStringLiteral("2.1"));
    // Without an argument the function finds the version itself, so this text must change together
    // with the program's version.
    EXPECT_EQ(appVersionString(), QStringLiteral("1.0.0"));
}
