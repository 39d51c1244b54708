// The choices the wizard's own pages write: every control of the reading, player, voices and
// engine pages reaches the saved settings, and a chosen speed is stored as the speed shown.
#include <gtest/gtest.h>

#include "SetupRig.h"
#include "player/PlayerPillModel.h"
#include "setup/PlayerSizePreview.h"
#include "setup/SetupReadingModel.h"
#include "setup/SetupVoicesModel.h"
#include "speech/SpeedFormat.h"
#include "speech/VoiceInfo.h"
#include "speech/VoicePersona.h"
#include "support/InterfaceLanguage.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using Reading = SetupReadingModel;
using Voices = SetupVoicesModel;

// The settings as the next launch reads them.
AppSettings saved(SetupRig& rig) {
    return SettingsStore(rig.settingsDefaults).settings();
}

TEST(SetupChoices, EachControlWritesItsSetting) {
    struct Case {
        const char* name;
        std::function<void(SetupEnvironment)> choose;
        std::function<bool(const AppSettings&)> holds;
    };
    const auto reading = [](SetupEnvironment env, auto choose) {
        Reading model(env, Reading::Page::reading);
        choose(model);
    };
    const QList<Case> cases = {
        {"reading pane off",
         [&](SetupEnvironment env) {
             reading(env, [](Reading& m) { m.setReadingPaneEnabled(false); });
         },
         [](const AppSettings& s) { return !s.readingPaneEnabled; }},
        {"reading pane on again",
         [&](SetupEnvironment env) {
             reading(env, [](Reading& m) {
                 m.setReadingPaneEnabled(false);
                 m.setReadingPaneEnabled(true);
             });
         },
         [](const AppSettings& s) { return s.readingPaneEnabled; }},
        {"text size",
         [&](SetupEnvironment env) { reading(env, [](Reading& m) { m.setTextSize(34); }); },
         [](const AppSettings& s) { return s.readingPaneFontSize == 34; }},
        {"highlight colour",
         [&](SetupEnvironment env) {
             reading(env, [](Reading& m) { m.setHighlightColor(QStringLiteral("#32D74B")); });
         },
         [](const AppSettings& s) { return s.highlightColorHex == QStringLiteral("#32D74B"); }},
        {"player size",
         [](SetupEnvironment env) { Reading(env, Reading::Page::player).setPlayerScale(1.25); },
         [](const AppSettings& s) { return s.playbackControlsScale == 1.25; }},
        {"Hebrew voice",
         [](SetupEnvironment env) {
             Voices(env, Voices::Page::onDevice)
                 .select(QStringLiteral("he-x"), Voices::Group::hebrew);
         },
         [](const AppSettings& s) { return s.hebrewVoiceID == QStringLiteral("he-x"); }},
        {"English voice",
         [](SetupEnvironment env) {
             Voices(env, Voices::Page::onDevice)
                 .select(QStringLiteral("en-x"), Voices::Group::english);
         },
         [](const AppSettings& s) { return s.englishVoiceID == QStringLiteral("en-x"); }},
        {"standard voice",
         [](SetupEnvironment env) {
             Voices(env, Voices::Page::standard)
                 .select(QStringLiteral("he-IL-HilaNeural"), Voices::Group::standard);
         },
         [](const AppSettings& s) {
             return s.premiumMediumVoiceID == QStringLiteral("he-IL-HilaNeural");
         }},
        {"engine",
         [](SetupEnvironment env) {
             Voices(env, Voices::Page::engine).chooseEngine(TTSEngineKind::cloudBest);
         },
         [](const AppSettings& s) { return s.ttsEngine == TTSEngineKind::cloudBest; }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetupRig rig;
        row.choose(rig.environment(true));
        EXPECT_TRUE(row.holds(saved(rig)));
    }
}

TEST(SetupChoices, AChosenSpeedIsStoredAsTheSpeedShown) {
    for (const TTSEngineKind kind : allTTSEngineKinds())
        for (const double speed : {0.8, 1.0, 1.5}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + " at " + std::to_string(speed));
            SetupRig rig;
            Voices model(rig.environment(true), kind == TTSEngineKind::apple
                                                    ? Voices::Page::onDevice
                                                    : Voices::Page::standard);
            model.setSpeed(speed, kind);
            EXPECT_NEAR(SpeedFormat::multiplier(kind, saved(rig).speechRateFor(kind)), speed,
                        0.026);
            EXPECT_NEAR(model.speedMultiplier(kind), speed, 0.026);
        }
}

}  // namespace

// The player page's picture names a voice this computer has, the one the player would show, in
// either interface language.
TEST(SetupChoices, ThePlayerPreviewNamesAnInstalledVoice) {
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        test::InterfaceLanguage scope(language);
        const QList<VoiceInfo> installed = VoiceInfo::installedVoices();
        AppSettings settings;
        settings.ttsEngine = TTSEngineKind::apple;
        settings.bilingualEnabled = true;
        settings.hebrewVoiceID = QStringLiteral("sem/he");
        settings.englishVoiceID = QStringLiteral("gmw/en-US");
        PlayerSizePreview preview(settings, 400);
        const std::optional<QString> name = preview.model()->voiceName();
        ASSERT_TRUE(name);
        QStringList titles;
        for (const VoiceInfo& voice : installed) titles << VoicePersona::forVoice(voice).first;
        EXPECT_TRUE(titles.contains(*name)) << name->toStdString();
        EXPECT_EQ(*name, language == AppLanguage::hebrew
                             ? QStringLiteral(u"עברית, קול גברי")
                             : QStringLiteral("English (United States), male voice"));
    }
}
