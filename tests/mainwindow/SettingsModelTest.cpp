// The settings model: what each edit stores, what it refuses, and the alerts it posts.
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "foundation/SpeechRate.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "speech/PremiumVoiceCatalog.h"
#include "speech/RoutingTTSEngine.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

using test::SettingsRig;

// Counts the store's notifications.
struct Writes {
    // The observer keeps a pointer to this object, so the object must stay where it was built. The
    // count is declared before the token and so is ready before the store can call back.
    explicit Writes(SettingsStore& store)
        : token(store.observe([this](const AppSettings&) { ++count; })) {}
    int count = 0;
    std::unique_ptr<ObservationToken> token;
};

// The model queues some alerts instead of showing them within the call. Tests run this before they
// look for such an alert, and also before they claim that none came.
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(SettingsModel, DyslexiaStyleClampsEachSpacingAndIsNoneWithTheModeOff) {
    struct Row {
        double letter, word, line;
        double letterOut, wordOut, lineOut;
    };
    // Letter spacing is held to 0 to 5, word spacing to 0 to 8 and line spacing to 1 to 2.5. The
    // first row goes 7 to 5, 9 to 8 and 0.5 to 1; the second reaches the opposite ends; the third
    // is within range and stays as it is.
    const Row rows[] = {{7, 9, 0.5, 5, 8, 1}, {-1, -2, 3, 0, 0, 2.5}, {1.5, 2, 1.4, 1.5, 2, 1.4}};
    for (const Row& row : rows) {
        // A new rig for each row, as the mode must be off again for the first check.
        SettingsRig rig;
        rig.store.update([&](AppSettings& s) {
            s.dyslexiaLetterSpacing = row.letter;
            s.dyslexiaWordSpacing = row.word;
            s.dyslexiaLineSpacing = row.line;
            s.bionicReadingEnabled = true;
        });
        EXPECT_FALSE(rig.model->dyslexiaStyle()) << "mode off";
        rig.store.update([](AppSettings& s) { s.dyslexiaModeEnabled = true; });
        // Clamping happens when the style is read, not when the settings are stored, so
        // out-of-range values stay in the store.
        const auto style = rig.model->dyslexiaStyle();
        ASSERT_TRUE(style);
        EXPECT_EQ(style->letterSpacing, row.letterOut);
        EXPECT_EQ(style->wordSpacing, row.wordOut);
        EXPECT_EQ(style->lineSpacing, row.lineOut);
        EXPECT_TRUE(style->bionic);
        // The settings keep what was stored.
        EXPECT_EQ(rig.model->settings().dyslexiaLetterSpacing, row.letter);
    }
}

TEST(SettingsModel, PlayerScaleShowsTheNearestSizeAndStoresWhatIsChosen) {
    // The sizes are 1.0, 1.5 and 2.2. 1.25 lies halfway and takes the smaller; 1.8 is 0.3 from 1.5
    // and 0.4 from 2.2, so it shows 1.5, while 1.9 is nearer 2.2. Values beyond either end take
    // the end size.
    const std::pair<double, double> rows[] = {{1.0, 1.0}, {1.25, 1.0}, {1.8, 1.5},
                                              {1.9, 2.2}, {3.0, 2.2},  {0.2, 1.0}};
    SettingsRig rig;
    for (const auto& [stored, shown] : rows) {
        rig.store.update([stored](AppSettings& s) { s.playbackControlsScale = stored; });
        EXPECT_EQ(rig.model->playerScaleBinding().get(), shown) << stored;
    }
    // The store still holds 0.2 from the last row, so the 2.2 below can only come from this call.
    rig.model->playerScaleBinding().set(2.2);
    EXPECT_EQ(rig.store.settings().playbackControlsScale, 2.2);
}

TEST(SettingsModel, AConflictingHotkeyStoresNothingAndNamesTheOtherAction) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    // A copy, so the comparison after the refused change is with the settings as they were.
    const AppSettings before = rig.store.settings();
    Writes writes(rig.store);
    // Offers the region action a chord that the full screen action holds. Nothing is stored, and
    // the store's observers are not even notified.
    rig.model->setHotkey(before.fullScreenHotkey, HotkeyAction::region);
    EXPECT_EQ(writes.count, 0);
    EXPECT_TRUE(rig.alerts->shown.isEmpty()) << "the alert waits for a later turn";
    turn();
    ASSERT_EQ(rig.alerts->shown.size(), 1);
    const Alert& alert = rig.alerts->shown.first().alert;
    EXPECT_EQ(alert.messageText, QStringLiteral("Shortcut Already in Use"));
    // The chord stands between directional isolates, so its order holds in a right-to-left
    // sentence too.
    EXPECT_EQ(alert.informativeText,
              QStringLiteral(u"\u2066") + before.fullScreenHotkey.displayString() +
                  QStringLiteral(u"\u2069 is already the shortcut for “Read full screen”. Pick a "
                                 u"different combination."));
    EXPECT_EQ(rig.store.settings(), before);

    // The chord the action already has is stored again, without an alert.
    rig.model->setHotkey(before.regionHotkey, HotkeyAction::region);
    turn();
    // The store notifies even though the value is the same as before. The alert count stays at the
    // 1 from the conflict above.
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(rig.alerts->shown.size(), 1);

    // A chord that no other action holds, so it is stored without a question.
    const Hotkey fresh{40, Hotkey::controlKey | Hotkey::optionKey};
    rig.model->setHotkey(fresh, HotkeyAction::pause);
    EXPECT_EQ(rig.store.settings().pauseHotkey, fresh);
}

TEST(SettingsModel, ChoosingTheCurrentLanguageWritesNothingAndAskingNothing) {
    SettingsRig rig;
    Writes writes(rig.store);
    // Hebrew is the language the rig starts with. Unlike a hotkey chosen again, the same language
    // is not written a second time.
    rig.model->interfaceLanguageBinding().set(AppLanguage::hebrew);
    // A prompt would come on a later turn, so without this the check for no alerts would pass
    // whatever the model did.
    turn();
    EXPECT_EQ(writes.count, 0);
    EXPECT_TRUE(rig.alerts->shown.isEmpty());
}

TEST(SettingsModel, ANewLanguageIsStoredThenTheRestartPromptSpeaksIt) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    // The prompt depends on whether a relaunch hook is installed, so both cases run, each on a new
    // rig.
    for (const bool canRelaunch : {false, true}) {
        SettingsRig rig;
        int relaunches = 0;
        if (canRelaunch)
            rig.model->relaunch = [&] { ++relaunches; };
        // Answers with the first button, which is "Restart Now" when the model can relaunch and
        // "OK" when it cannot. It is set before the turn in which the prompt is shown and
        // answered.
        rig.alerts->answer = 0;
        rig.model->setInterfaceLanguage(AppLanguage::english);
        // The language is stored at once and does not wait for the answer, so choosing "Later"
        // would not lose it.
        EXPECT_EQ(rig.store.settings().uiLanguage, AppLanguage::english);
        EXPECT_TRUE(rig.alerts->shown.isEmpty());
        turn();
        ASSERT_EQ(rig.alerts->shown.size(), 1);
        const Alert& alert = rig.alerts->shown.first().alert;
        // In the chosen language, not the current one.
        EXPECT_EQ(alert.messageText, QStringLiteral("Restart ZetoReader?"));
        if (canRelaunch) {
            EXPECT_EQ(alert.buttons,
                      (QStringList{QStringLiteral("Restart Now"), QStringLiteral("Later")}));
            EXPECT_EQ(relaunches, 1);
        } else {
            // Without the hook the model cannot restart the program, so the prompt has a single
            // button and tells the reader to do it by hand.
            EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("OK")});
            EXPECT_EQ(
                alert.informativeText,
                QStringLiteral("Quit and reopen ZetoReader to apply the new interface language."));
        }
        EXPECT_EQ(rig.alerts->shown.first().sheetWindow, nullptr);
    }
}

TEST(SettingsModel, ClearingHistoryWaitsForTheDestructiveButtonOnAVisibleAnchor) {
    SettingsRig rig;
    int clears = 0;
    rig.model->onClearReadingHistory = [&] { ++clears; };
    QWidget window;
    rig.model->anchorWindow = [&] { return &window; };
    // Button 0 is the destructive one, as checked below, so 1 is Cancel.
    rig.alerts->answer = 1;
    rig.model->confirmClearHistory();
    // No turn is needed here: this alert is shown and answered within the call, unlike the ones
    // for hotkeys and language.
    EXPECT_EQ(clears, 0) << "Cancel";
    // A hidden window takes no sheet.
    EXPECT_EQ(rig.alerts->shown.last().sheetWindow, nullptr);
    EXPECT_EQ(rig.alerts->shown.last().alert.destructiveButton, 0);
    // Lets the widget count as visible without appearing on the screen, which is enough for it to
    // take a sheet.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    rig.alerts->answer = 0;
    rig.model->confirmClearHistory();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(rig.alerts->shown.last().sheetWindow, &window);
    // Without an installed action the confirmed clear does nothing.
    rig.model->onClearReadingHistory = nullptr;
    // The answer is still button 0, so the clear is confirmed and the model must find the hook
    // empty instead of calling it.
    rig.model->confirmClearHistory();
    EXPECT_EQ(clears, 1);
}

TEST(SettingsModel, EachVoiceListIsAskedOnceAndHidesHiddenVoicesButTheChosenOne) {
    SettingsRig rig;
    const auto english = rig.model->voices(QStringLiteral("en"), std::nullopt);
    rig.model->voices(QStringLiteral("en"), std::nullopt);
    // Two calls for the same language cost one query: the list is kept after the first.
    EXPECT_EQ(rig.voiceQueries, 1);
    EXPECT_EQ(english.size(), 4);
    const auto keeping =
        rig.model->voices(QStringLiteral("en"), QStringLiteral("espeak.en-novelty"));
    // Naming a hidden voice as the chosen one brings it back, 5 in place of 4, without a new
    // query. The hiding is therefore done on each call and not in the kept list.
    EXPECT_EQ(keeping.size(), 5);
    EXPECT_EQ(rig.voiceQueries, 1);
    EXPECT_EQ(rig.model->voices(std::nullopt, std::nullopt).size(), 5);
    // No language is a request of its own, kept apart from the English list, so it costs a second
    // query.
    EXPECT_EQ(rig.voiceQueries, 2);
}

TEST(SettingsModel, CloudVoicesFollowTheEngineTierAndTheRateFollowsTheEngine) {
    SettingsRig rig({}, test::offlineAccount());
    const auto best = rig.model->cloudVoices();
    EXPECT_EQ(best.voices, PremiumVoiceCatalog::voices(ProxyTTSTier::best));
    // Nothing is chosen yet, so the catalogue's default for the tier is shown as selected.
    EXPECT_EQ(best.selectedID, QString::fromLatin1(PremiumVoiceCatalog::bestDefault));
    rig.model->selectCloudVoice(QStringLiteral("voice-x"));
    EXPECT_EQ(rig.store.settings().premiumBestVoiceID, QStringLiteral("voice-x"));
    // The choice is stored for the tier in use; the medium tier's voice stays unset.
    EXPECT_FALSE(rig.store.settings().premiumMediumVoiceID);

    rig.store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudMedium; });
    const auto medium = rig.model->cloudVoices();
    EXPECT_EQ(medium.voices, PremiumVoiceCatalog::voices(ProxyTTSTier::medium));
    // Three rates are stored, one for each engine, and the binding edits that of the current one.
    // 0.75 is exact in float and double alike, so plain equality works.
    rig.model->speechRateBinding().set(0.75);
    EXPECT_EQ(rig.store.settings().cloudMediumSpeechRate, 0.75f);
    EXPECT_EQ(rig.store.settings().speechRate, defaultSpeechRate);
    EXPECT_EQ(rig.store.settings().cloudBestSpeechRate, defaultSpeechRate);
    rig.store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::onDevice; });
    // Back on the device the binding reads the default again: the 0.75 stayed with the medium
    // engine.
    EXPECT_EQ(rig.model->speechRateBinding().get(), double(defaultSpeechRate));
}

// Without an account no cloud voice can read: whatever engine is stored, reads speak on-device,
// and the rate the settings edit is the on-device one.
TEST(SettingsModel, WithoutAnAccountTheOnDeviceEngineReadsAndItsRateIsEdited) {
    SettingsRig rig;
    EXPECT_FALSE(rig.model->offersCloud());
    // Stores an engine that cannot be used here, to show that the model looks at the account as
    // well as at the setting.
    rig.store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudMedium; });
    EXPECT_EQ(rig.model->readingEngine(), TTSEngineKind::onDevice);
    rig.model->speechRateBinding().set(0.75);
    // The edit goes to the on-device rate, and the rate of the engine named in the settings is
    // left alone.
    EXPECT_EQ(rig.store.settings().speechRate, 0.75f);
    EXPECT_EQ(rig.store.settings().cloudMediumSpeechRate, defaultSpeechRate);
    EXPECT_EQ(rig.model->speechRateBinding().get(), 0.75);

    SettingsRig withAccount({}, test::offlineAccount());
    // The same stored engine is honoured once there is an account.
    withAccount.store.update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudMedium; });
    EXPECT_TRUE(withAccount.model->offersCloud());
    EXPECT_EQ(withAccount.model->readingEngine(), TTSEngineKind::cloudMedium);
}

TEST(SettingsModel, ACloudSampleClearsAfterItsLengthAtTheClampedFactor) {
    const float base = defaultSpeechRate;
    struct Row {
        std::optional<double> length;
        float rate;
        double delay;
    };
    // The delay is the length divided by the rate's factor over the default, plus 0.2. The factor
    // is held between 0.5 and 2: four times the default gives 3 / 2 + 0.2 = 1.7, a quarter gives 3
    // / 0.5 + 0.2 = 6.2. A rate of 0 counts as the default, which also avoids dividing by zero.
    const Row rows[] = {{3.0, base, 3.2},     {3.0, base * 2, 1.7}, {3.0, base * 4, 1.7},
                        {3.0, base / 4, 6.2}, {3.0, 0, 3.2},        {std::nullopt, base * 2, 4.2}};
    for (const Row& row : rows)
        EXPECT_NEAR(SettingsModel::cloudPreviewClearDelay(row.length, row.rate), row.delay, 1e-9)
            << row.rate;
}

TEST(SettingsModel, PreviewsToggleMoveAndClearOnlyTheirOwnVoice) {
    test::InterfaceLanguage english(AppLanguage::english);
    SettingsRig rig;
    rig.samples->available = {QStringLiteral("a"), QStringLiteral("b")};
    // At the default rate a sample this short is cleared after 0.05 + 0.2 = 0.25 seconds, which
    // the 400 ms wait below relies on.
    rig.samples->length = 0.05;
    rig.model->previewCloudVoice(QStringLiteral("a"));
    EXPECT_EQ(rig.model->previewingVoiceID(), QStringLiteral("a"));
    rig.model->previewCloudVoice(QStringLiteral("a"));
    EXPECT_FALSE(rig.model->previewingVoiceID()) << "a second tap stops it";

    // A missing sample warns and leaves the state alone.
    rig.model->previewCloudVoice(QStringLiteral("b"));
    // The failed request must neither stop "b" nor take its place as the voice being previewed.
    rig.model->previewCloudVoice(QStringLiteral("missing"));
    EXPECT_EQ(rig.model->previewingVoiceID(), QStringLiteral("b"));
    ASSERT_EQ(rig.alerts->shown.size(), 1);
    EXPECT_EQ(rig.alerts->shown.first().alert.messageText, QStringLiteral("Preview failed"));

    // An on-device preview started meanwhile keeps its state past the sample's clear.
    rig.model->previewVoice(QStringLiteral("espeak.he"), VoicePreviewRole::hebrew);
    EXPECT_EQ(rig.model->previewingVoiceID(), QStringLiteral("espeak.he"));
    // The synthesizer is looked at only after a preview has been asked for, and is tested for null
    // before use.
    ASSERT_NE(rig.synthesizer, nullptr);
    ASSERT_FALSE(rig.synthesizer->spoken.isEmpty());
    bool passed = false;
    // The clear for "b" falls due about 250 ms after its start, so by 400 ms it has come and gone.
    // It must recognise that another voice is now previewing and leave it alone.
    QTimer::singleShot(400, [&] { passed = true; });
    ASSERT_TRUE(test::waitUntil([&] { return passed; }, 5000));
    EXPECT_EQ(rig.model->previewingVoiceID(), QStringLiteral("espeak.he"));

    // Takes over from the on-device preview; with nothing started after it, its own clear does end
    // it.
    rig.model->previewCloudVoice(QStringLiteral("a"));
    EXPECT_TRUE(test::waitUntil([&] { return !rig.model->previewingVoiceID(); }, 5000))
        << "the sample's own clear";
}

TEST(SettingsModel, ABilingualPreviewPairsTheVoiceWithTheOtherLanguagesVoice) {
    SettingsRig rig;
    rig.store.update([](AppSettings& s) {
        s.englishVoiceID = QStringLiteral("gmw/en");
        s.hebrewVoiceID = QStringLiteral("sem/he");
    });
    // Previews a different English voice from the stored one, so that the two can be told apart in
    // what was spoken.
    rig.model->previewVoice(QStringLiteral("gmw/en-US"), VoicePreviewRole::english);
    ASSERT_NE(rig.synthesizer, nullptr);
    // Blank utterances are skipped, as a voice attached to silence would not show that it read
    // anything.
    QStringList voices;
    for (const auto& utterance : rig.synthesizer->spoken)
        if (!utterance->text.trimmed().isEmpty())
            voices.append(utterance->voiceIdentifier);
    EXPECT_TRUE(voices.contains(QStringLiteral("sem/he")))
        << voices.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(voices.contains(QStringLiteral("gmw/en-US")))
        << voices.join(QLatin1Char(',')).toStdString();
    // The voice under preview replaces the stored English one for this reading, while the Hebrew
    // part keeps its stored voice.
    EXPECT_FALSE(voices.contains(QStringLiteral("gmw/en")));
    rig.model->stopPreview();
    EXPECT_FALSE(rig.model->previewingVoiceID());
}

TEST(SettingsModel, UpdateControlsReadOffWithoutAnUpdaterAndFollowOneWhenThere) {
    SettingsRig none;
    EXPECT_FALSE(none.model->automaticUpdatesBinding().get());
    // With no updater there is nothing to keep the value, so setting it has no effect and it still
    // reads off.
    none.model->automaticUpdatesBinding().set(true);
    EXPECT_FALSE(none.model->automaticUpdatesBinding().get());

    // The test keeps its own pointer to the updater, so it can see what the model passes on.
    auto updater = std::make_shared<test::FakeUpdater>();
    updater->last = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    SettingsRig rig(updater);
    EXPECT_EQ(rig.model->lastUpdateCheck(), updater->last);
    int changes = 0;
    QObject::connect(rig.model.get(), &SettingsModel::changed, [&] { ++changes; });
    rig.model->automaticUpdatesBinding().set(true);
    EXPECT_TRUE(updater->automatic);
    // The switch lives in the updater and not in the settings store, so the model has to announce
    // the change itself, and does so once.
    EXPECT_EQ(changes, 1);
    rig.model->checkForUpdates();
    EXPECT_EQ(updater->checks, 1);
}

TEST(SettingsModel, ACustomColourIsStoredAsHexAndTheDefaultYellowStaysTheDefault) {
    SettingsRig rig;
    // The three channels become two upper-case hex digits each: 0x12, 0xAB and 0xEF give #12ABEF.
    rig.model->customHighlightColor().set(QColor(0x12, 0xAB, 0xEF));
    EXPECT_EQ(rig.store.settings().highlightColorHex, QStringLiteral("#12ABEF"));
    // The default yellow takes the same path, and the upper case matters: the stored text is
    // compared as it stands, so lower-case digits would make it a different value.
    rig.model->customHighlightColor().set(QColor(0xFF, 0xD6, 0x0A));
    EXPECT_EQ(rig.store.settings().highlightColorHex, QStringLiteral("#FFD60A"));
}

}  // namespace
}  // namespace zeto
