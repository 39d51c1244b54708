// The choices the wizard's own pages write: every control of the reading, player, voices and
// engine pages reaches the saved settings, and a chosen speed is stored as the speed shown.
#include <gtest/gtest.h>

#include "SetupRig.h"
#include "designkit/ZRVoiceRow.h"
#include "player/PlayerPillControls.h"
#include "player/PlayerPillModel.h"
#include "player/PlayerPillView.h"
#include "setup/PlayerSizePreview.h"
#include "setup/SetupColorPanelBridge.h"
#include "setup/SetupDoneModel.h"
#include "setup/SetupDoneView.h"
#include "setup/SetupReadingModel.h"
#include "setup/SetupReadingView.h"
#include "setup/SetupRootView.h"
#include "setup/SetupVoicesModel.h"
#include "setup/SetupVoicesView.h"
#include "speech/SpeedFormat.h"
#include "speech/VoiceInfo.h"
#include "speech/VoicePersona.h"
#include "support/InterfaceLanguage.h"
#include "support/TestEnvironment.h"

#include <QColorDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace zeto;
using namespace zeto::test;

namespace {

using Reading = SetupReadingModel;
using Voices = SetupVoicesModel;

// The settings as the next launch reads them.
AppSettings saved(SetupRig& rig) {
    // A new store is built over the same defaults, so a value shows up here only if it was really
    // written there, not merely held in the memory of the rig's own store.
    return SettingsStore(rig.settingsDefaults).settings();
}

TEST(SetupChoices, EachControlWritesItsSetting) {
    // One row of the table: choose operates a page model as the user would, and holds looks at the
    // settings read back afterwards. The name appears in the trace when a row fails.
    struct Case {
        const char* name;
        std::function<void(SetupEnvironment)> choose;
        std::function<bool(const AppSettings&)> holds;
    };
    // The model lives only for this call, so whatever choose sets must have been written by the
    // time the model is gone. The parameter is auto because each row passes a lambda of its own
    // type.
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
             // Switching off first means the final true has to be written by the second call; it
             // cannot simply be a value that was there from the start.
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
             // The group passed to select() decides which setting receives the id: hebrew fills
             // hebrewVoiceID, english fills englishVoiceID, and standard, further down, fills
             // premiumMediumVoiceID.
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
        // Each row gets its own rig, so a choice made by one row cannot satisfy the check of
        // another. EXPECT rather than ASSERT lets the remaining rows run after a failure.
        SetupRig rig;
        row.choose(rig.environment(true));
        EXPECT_TRUE(row.holds(saved(rig)));
    }
}

// "Try it now" marks the spoken word in the colour chosen on the reading page.
TEST(SetupChoices, TryItNowMarksTheWordInTheChosenColourAndNothingMoves) {
    SetupRig rig;
    // The colour is saved before the model and its page are built, as it would be when the user
    // arrives from the reading page.
    rig.settings->update([](AppSettings& s) { s.highlightColorHex = QStringLiteral("#32D74B"); });
    SetupDoneModel model(rig.environment());
    std::unique_ptr<QWidget> page(model.makeView());
    auto* view = qobject_cast<SetupDoneView*>(page.get());
    ASSERT_TRUE(view);
    page->show();
    // The height is taken before the demonstration starts, to be compared with the height once it
    // has finished.
    const int before = page->sizeHint().height();
    model.runTryItDemo();
    ASSERT_TRUE(waitUntil([&] { return model.spokenWord().has_value(); }, 10000));
    // The colour was saved as #32D74B but appears in the label's markup in lower case, and
    // contains() is case-sensitive, so the lower-case form is the one to look for.
    EXPECT_TRUE(view->sentence()->text().contains(QStringLiteral("background-color:#32d74b")))
        << view->sentence()->text().toStdString();
    // The line that shows after the demonstration takes no new room: nothing moves.
    ASSERT_TRUE(
        waitUntil([&] { return model.hasDemonstrated() && !model.isDemonstrating(); }, 20000));
    EXPECT_EQ(page->sizeHint().height(), before);
}

// The wizard's colour panel has OK and Cancel, like the one in Settings: a colour tried in it
// applies at once, Cancel brings back the one it opened with, OK keeps the last.
TEST(SetupChoices, TheColourPanelsCancelBringsBackTheColourItOpenedWith) {
    QList<QColor> applied;
    SetupColorPanelBridge bridge;
    // Every colour the bridge reports is recorded in order, so the lists compared below also catch
    // a missing or an extra report.
    bridge.onChange = [&](const QColor& c) { applied.append(c); };
    QColorDialog& panel = SetupColorPanelBridge::sharedPanel();
    bridge.attach(QColor(0x32, 0xD7, 0x4B));
    EXPECT_FALSE(panel.testOption(QColorDialog::NoButtons));
    panel.setCurrentColor(QColor(Qt::red));
    panel.reject();
    // Red was reported when it was tried, and the opening green when the panel was rejected.
    // Nothing stands before red, so attaching must not report the opening colour as a change.
    EXPECT_EQ(applied, (QList<QColor>{QColor(Qt::red), QColor(0x32, 0xD7, 0x4B)}));
    applied.clear();
    // Attaching again starts a second round with its own opening colour. This time OK must add
    // nothing: blue was already reported when it was tried, so it is the only entry expected.
    bridge.attach(QColor(0x32, 0xD7, 0x4B));
    panel.setCurrentColor(QColor(Qt::blue));
    panel.accept();
    EXPECT_EQ(applied, QList<QColor>{QColor(Qt::blue)});
    // The panel is shared while the bridge is local to this test, so the two are separated before
    // the bridge goes away.
    bridge.detach();
}

TEST(SetupChoices, AChosenSpeedIsStoredAsTheSpeedShown) {
    for (const TTSEngineKind kind : allTTSEngineKinds())
        for (const double speed : {0.8, 1.0, 1.5}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + " at " + std::to_string(speed));
            SetupRig rig;
            // On-device speeds are set through the on-device page's model, and the speeds of all
            // other engines through the standard page's.
            Voices model(rig.environment(true), kind == TTSEngineKind::onDevice
                                                    ? Voices::Page::onDevice
                                                    : Voices::Page::standard);
            model.setSpeed(speed, kind);
            // The saved rate is turned back into a multiplier by the conversion for the same
            // engine, then compared with the speed asked for. For 1.5, results from 1.474 to 1.526
            // pass. The model's own figure, checked next, has the same tolerance, so the page and
            // the saved setting agree.
            EXPECT_NEAR(SpeedFormat::multiplier(kind, saved(rig).speechRateFor(kind)), speed,
                        0.026);
            EXPECT_NEAR(model.speedMultiplier(kind), speed, 0.026);
        }
}

}  // namespace

// The on-device rows of a Hebrew interface carry no English subtitle that only names the
// voice's language; in English the engine's name stays under the title.
TEST(SetupChoices, OnDeviceRowsShowNoEnglishNameOfTheirLanguageUnderAHebrewTitle) {
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        // The language is set before the model and its view are built, so their texts are made in
        // it.
        test::InterfaceLanguage scope(language);
        SetupRig rig;
        Voices model(rig.environment(true), Voices::Page::onDevice);
        std::unique_ptr<QWidget> page(model.makeView());
        auto* view = qobject_cast<SetupVoicesView*>(page.get());
        ASSERT_NE(view, nullptr);
        QList<Voices::Voice> rows;
        QList<ZRVoiceRow*> shown;
        for (const Voices::Group group :
             {Voices::Group::hebrew, Voices::Group::english, Voices::Group::single}) {
            // Model voices and view rows are gathered group by group in the same order, which is
            // what lets the loop below pair them by index.
            rows += model.visibleVoices(group);
            shown += view->rows(group);
        }
        ASSERT_FALSE(shown.isEmpty()) << "no voice is installed";
        int namedForLanguage = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // A view with more rows than the model has voices stops the test here, before rows[i]
            // would read past the end.
            ASSERT_LT(i, rows.size());
            const Voices::Voice& row = rows[i];
            namedForLanguage += row.descriptorNamesLanguage;
            const QString label = shown[i]->accessibilityLabel();
            // Under a Hebrew interface, a descriptor that only names the language must be gone,
            // leaving the bare name as the label. In the other cases a descriptor must be part of
            // the label, and a row without one has nothing to check.
            if (row.descriptorNamesLanguage && language == AppLanguage::hebrew) {
                EXPECT_EQ(label, row.name);
            } else if (row.descriptor) {
                EXPECT_TRUE(label.contains(*row.descriptor)) << label.toStdString();
            }
        }
        // Without at least one such voice the Hebrew branch above would not have run, and the test
        // would pass without having tested it.
        EXPECT_GT(namedForLanguage, 0) << "espeak-ng names its voices after their languages";
    }
}

// The player page's picture names a voice this computer has, the one the player would show, in
// either interface language.
TEST(SetupChoices, ThePlayerPreviewNamesAnInstalledVoice) {
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        test::InterfaceLanguage scope(language);
        const QList<VoiceInfo> installed = VoiceInfo::installedVoices();
        AppSettings settings;
        settings.ttsEngine = TTSEngineKind::onDevice;
        // With a voice set for each language, the interface language decides which one the picture
        // names: the Hebrew voice in Hebrew, the English one in English.
        settings.bilingualEnabled = true;
        settings.hebrewVoiceID = QStringLiteral("sem/he");
        settings.englishVoiceID = QStringLiteral("gmw/en-US");
        PlayerSizePreview preview(settings, 400);
        const std::optional<QString> name = preview.model()->voiceName();
        ASSERT_TRUE(name);
        QStringList titles;
        // Titles are made while the language scope is in force, so they are in the same language
        // as the name they are compared with.
        for (const VoiceInfo& voice : installed) titles << VoicePersona::forVoice(voice).first;
        EXPECT_TRUE(titles.contains(*name)) << name->toStdString();
        EXPECT_EQ(*name, language == AppLanguage::hebrew
                             ? QStringLiteral(u"עברית, קול גברי")
                             : QStringLiteral("English (United States), male voice"));
    }
}

// The player page shows the player whole at each size that fits its frame, in either interface
// language and with any voice: a long voice name is shortened below Large, where the player would
// otherwise scroll, and keeps its whole name as the chip's value. Only a player wider than the
// frame scrolls, Large, with the name as wide as the player shows it anywhere.
TEST(SetupChoices, ThePlayerPreviewScrollsOnlyAPlayerWiderThanItsFrame) {
    QString longest;
    for (const VoiceInfo& voice : VoiceInfo::installedVoices())
        if (voice.language.startsWith(QStringLiteral("en")) &&
            VoicePersona::forVoice(voice).first.size() > longest.size()) {
            longest = voice.id.identifier;
        }
    ASSERT_FALSE(longest.isEmpty()) << "no English voice is installed";
    struct Voice {
        const char* name;
        std::function<void(AppSettings&)> choose;
    };
    const QList<Voice> voices{
        {"none chosen",
         [](AppSettings& s) {
             // With all three ids empty, the preview has no chosen voice to go by, yet the chip
             // must still be there.
             s.singleVoiceID = s.englishVoiceID = s.hebrewVoiceID = std::nullopt;
         }},
        {"one for each language",
         [](AppSettings& s) {
             s.bilingualEnabled = true;
             s.hebrewVoiceID = QStringLiteral("sem/he");
             s.englishVoiceID = QStringLiteral("gmw/en-US");
         }},
        {"the longest-named English one",
         [&](AppSettings& s) {
             s.bilingualEnabled = false;
             s.singleVoiceID = longest;
         }},
    };
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        for (const Voice& voice : voices) {
            test::ScopedLanguage scope(language);
            // Each pairing of language and voice starts from a fresh rig, while the three scales
            // run one after another on the same view, as when a user tries the sizes in turn.
            test::SetupRig rig;
            rig.settings->update([&](AppSettings& s) {
                s.ttsEngine = TTSEngineKind::onDevice;
                voice.choose(s);
            });
            Reading model(rig.environment(), Reading::Page::player);
            SetupReadingView view(&model);
            // The view gets the width of a real wizard page, since the frame's width, and so what
            // fits in it, depends on this.
            view.setFixedWidth(SetupRootView::kPageWidth);
            view.show();
            for (const double scale : {1.0, 1.5, 2.2}) {
                model.setPlayerScale(scale);
                // The preview may follow the new scale only after events have run, so this waits
                // until its model reports that scale. The pointer is fetched again afterwards for
                // each size.
                QTRY_VERIFY(view.playerPreview() &&
                            view.playerPreview()->model()->scale() == scale);
                PlayerSizePreview* preview = view.playerPreview();
                // Pending layout and resize events run first, so the widths read below belong to
                // the new scale.
                QApplication::processEvents();
                const PlayerPillView* pill = preview->widget()->findChild<PlayerPillView*>();
                const int player = pill->width();
                const int frame = preview->viewport()->width();
                const QString name = preview->model()->voiceName().value_or(QString());
                SCOPED_TRACE(testing::Message()
                             << int(language) << ", " << voice.name << " (" << name.toStdString()
                             << ") at " << scale << ": player " << player << " in a frame of "
                             << frame);
                EXPECT_LE(preview->geometry().right(), view.width());
                // Comparing the two conditions checks both directions: a player of 500 in a frame
                // of 460 must scroll, and one of 460 in the same frame must not.
                EXPECT_EQ(preview->horizontalScrollBar()->maximum() > 0, player > frame);
                if (scale < 2) {
                    EXPECT_LE(player, frame) << "the sizes below Large fit the page";
                } else {
                    // Only 2.2 gets here. At that size the name must have its full width, since
                    // the page scrolls instead of shortening it.
                    EXPECT_EQ(pill->voiceNameWidth(), PlayerPillView::kVoiceNameWidth);
                }
                ASSERT_TRUE(pill->voiceChip());
                // The accessible value must be the whole name even when the chip draws it
                // shortened, so a screen reader can still read it in full.
                EXPECT_EQ(pill->voiceChip()->property("accessibleValue").toString(), name);
            }
        }
    }
}
