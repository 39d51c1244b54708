// The coordinator over doubles of the desktop: the read commands and their routes, the notices,
// the player's visibility, the settings it pushes, the history it records and the quit.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "app/AppCoordinator.h"
#include "diagnostics/ReadingSessionRig.h"
#include "foundation/Localization.h"
#include "highlight/HighlightOverlay.h"
#include "highlight/ReadingPaneController.h"
#include "history/HomeQuickAction.h"
#include "history/HomeQuickActionsView.h"
#include "history/ReadingHistoryStore.h"
#include "library/DocumentReadFlow.h"
#include "library/LibraryStore.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsModel.h"
#include "permissions/OnboardingWindowController.h"
#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/hotkeys/fake/FakeGlobalHotKeys.h"
#include "platform/http/fake/StubHttpTransport.h"
#include "platform/instancebus/fake/LoopbackInstanceBus.h"
#include "platform/permissions/fake/FakePermissions.h"
#include "platform/process/ApplicationTermination.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "player/HotkeyManager.h"
#include "player/HotkeyRecording.h"
#include "player/PlaybackController.h"
#include "player/PlayerVisibility.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "reading/ReadingSession.h"
#include "reading/WebSelectionHighlighter.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "setup/SetupNavigator.h"
#include "setup/SetupStateStore.h"
#include "setup/SetupWindowController.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngineRegistry.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"
#include "telemetry/TelemetryService.h"
#include "windows/FloatingPanelHost.h"

#include "CoordinatorRig.h"

using namespace zeto;
using namespace zeto::test;

namespace {
using Coordinator = English;

// The history file as the quit left it.
QJsonObject historyFile(Rig& rig) {
    QFile saved(rig.app->historyStore().fileURL().value_or(QString()));
    if (!saved.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(saved.readAll()).object();
}

// A copy of a real EPUB beside the rig's library, opened and being spoken.
void openBook(Rig& rig) {
    const QString folder = QFileInfo(rig.app->libraryStore().fileURL()).absolutePath();
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/book.epub");
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), document));
    rig.app->openDocument(QUrl::fromLocalFile(document));
    ASSERT_TRUE(waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
}
}  // namespace

TEST_F(Coordinator, SelectionRoutesFollowWhatTheSelectionGave) {
    struct Case {
        const char* name;
        bool boxed;
        bool viaPrimary;
        bool paneForced;
        bool walk;
        const char* routeLine;
    };
    for (const Case& row :
         {Case{"word boxes", true, false, false, false, "Selection highlight: wordBoxes"},
          // The field gives no box to the markers either: once the walk says so, the pane shows.
          Case{"text markers", false, false, true, true, nullptr},
          Case{"PRIMARY, no geometry", false, true, true, false,
               "Selection highlight: readingPane (PRIMARY selection)"}}) {
        SCOPED_TRACE(row.name);
        Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
        const QString text = QStringLiteral("Read this aloud please.");
        if (row.viaPrimary)
            rig.clipboard->primary = text;
        else
            rig.select(text, row.boxed);
        const int walks = rig.app->webSelectionHighlighter().generation();
        test::ScopedLogSink log;
        rig.app->readSelection();
        EXPECT_EQ(rig.spokenText(), text);
        EXPECT_EQ(rig.app->readGeneration(), 1);
        // Speech does not wait for the boxes: the route is taken once they are in.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (row.walk)
                    return rig.app->webSelectionHighlighter().generation() - walks == 2 &&
                           rig.app->paneForcedForThisRead();
                return !row.boxed || !rig.app->readingSession().currentText().words.isEmpty();
            },
            10000));
        QCoreApplication::processEvents();  // the pane follows the speech request by a turn
        EXPECT_EQ(rig.app->paneForcedForThisRead(), row.paneForced);
        EXPECT_EQ(rig.app->readingPane().window()->isVisible(), row.paneForced)
            << "the pane shows only when the read has no geometry (it is off in the settings)";
        // Every new reading cancels the walk; the marker route then starts one of its own.
        EXPECT_EQ(rig.app->webSelectionHighlighter().generation() - walks, row.walk ? 2 : 1);
        if (row.routeLine)
            EXPECT_EQ(log.count(QString::fromUtf8(row.routeLine)), 1);
        else
            EXPECT_EQ(log.count(QStringLiteral("Selection highlight: wordBoxes")) +
                          log.count(QStringLiteral("Selection highlight: textMarkers")),
                      0)
                << "the marker route logs no route line of its own";
        EXPECT_EQ(rig.keys->copies, 0) << "no keystroke while a selection was found without it";
    }
}

TEST_F(Coordinator, ASelectionIsSpokenBeforeItsWordsAreBoxed) {
    Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
    QStringList words;
    for (int i = 0; i < 200; ++i) words << QStringLiteral("word%1").arg(i);
    const QString text = words.join(QLatin1Char(' '));
    rig.select(text, true);
    // The application answers no box until the test lets it.
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto answered = std::make_shared<std::atomic<int>>(0);
    rig.bus->focused->boxes = [released, answered](accessibility::CharRange r) {
        QElapsedTimer waited;
        waited.start();
        while (!released->load() && waited.elapsed() < 3000) QThread::msleep(1);
        ++*answered;
        return std::optional<QRectF>(QRectF(110 + 8 * r.start, 120, 8 * r.length(), 18));
    };
    rig.app->readSelection();
    EXPECT_EQ(rig.spokenText(), text) << "speech waited for the word boxes";
    EXPECT_EQ(answered->load(), 0);
    EXPECT_TRUE(rig.app->readingSession().currentText().words.isEmpty());
    released->store(true);
    // The highlight joins the read, slice by slice.
    ASSERT_TRUE(waitUntil(
        [&] { return rig.app->readingSession().currentText().words.size() == 200; }, 10000));
    const QList<Word> boxed = rig.app->readingSession().currentText().words;
    EXPECT_EQ(boxed.first().text, QStringLiteral("word0"));
    EXPECT_EQ(boxed.last().text, QStringLiteral("word199"));
    EXPECT_EQ(rig.app->readGeneration(), 1);
    EXPECT_FALSE(rig.app->paneForcedForThisRead());
}

TEST_F(Coordinator, ASelectionCaptureStillUnansweredAtTheLimitIsGivenUpAndTheUserTold) {
    Launch launch;
    launch.selectionReadLimit = std::chrono::milliseconds(100);
    Rig rig({}, launch);
    // The chord stays down for 300 looks (at least 0.6 s): the Copy keystroke, and with it the
    // capture's answer, comes long after the limit.
    rig.keys->heldPolls = 300;
    rig.keys->onCopy = [&] { rig.clipboard->copy(QStringLiteral("Copied words to read.")); };
    rig.app->readSelection();
    rig.app->readSelection();
    const QString nothing = QStringLiteral("Nothing selected. Select text with the mouse first.");
    ASSERT_TRUE(test::waitUntil([&] { return rig.toast() == nothing; }, 5000))
        << "the wait for the capture did not end at the limit";
    EXPECT_EQ(rig.keys->copies, 0) << "the user is told at the limit, not when the capture answers";
    EXPECT_EQ(rig.app->readGeneration(), 0);

    // Past the limit a press starts a capture of its own; with the chord up it answers at once.
    rig.keys->heldPolls = 0;
    rig.app->readSelection();
    EXPECT_EQ(rig.keys->copies, 1) << "the press after the limit started no capture";
    EXPECT_EQ(rig.app->readGeneration(), 1);
    EXPECT_EQ(rig.spokenText(), QStringLiteral("Copied words to read."));
    // The given-up capture answers too, and late: what it found is not read.
    ASSERT_TRUE(test::waitUntil([&] { return rig.clipboard->restores == 2; }, 10000));
    EXPECT_EQ(rig.keys->copies, 2);
    EXPECT_EQ(rig.app->readGeneration(), 1);
}

TEST_F(Coordinator, NothingSelectedShowsTheToastAndStartsNoRead) {
    Rig rig;
    rig.clipboard->onPoll = [](x11::FakeClipboard& c) {
        // The Copy keystroke copies only white space.
        c.contents = {{{"UTF8_STRING", QByteArray(" \n\t ")}}};
        ++c.changes;
    };
    rig.app->readSelection();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.toast().isEmpty(); }, 5000));
    EXPECT_EQ(rig.toast(), QStringLiteral("Nothing selected. Select text with the mouse first."));
    EXPECT_EQ(rig.keys->copies, 1);
    EXPECT_EQ(rig.app->readGeneration(), 0);
    EXPECT_TRUE(rig.voice->spoken.isEmpty());
}

TEST_F(Coordinator, WithoutAccessibilityTheToastComesEveryTimeThePromptOnce) {
    Rig rig;
    rig.permissions->accessibility = false;
    rig.select(QStringLiteral("Never read."), true);
    for (int press = 0; press < 2; ++press) {
        rig.app->statusHUD().model().setMessage({});
        rig.app->readTextHotkey();
        EXPECT_EQ(rig.toast(),
                  QStringLiteral(
                      "Reading selected text needs Accessibility permission (then relaunch)."));
    }
    EXPECT_EQ(rig.permissions->accessibilityPrompts, 1);
    EXPECT_TRUE(rig.voice->spoken.isEmpty());
}

TEST_F(Coordinator, ReadStartedIsRecordedOncePerReadWithItsKindAndLengthBucket) {
    Rig rig;
    const auto launched = rig.eventsNamed(QStringLiteral("app_launched"));
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].value(QStringLiteral("ui_language")), QStringLiteral("he"));
    EXPECT_EQ(launched[0].value(QStringLiteral("engine")), QStringLiteral("apple"));
    EXPECT_EQ(launched[0].value(QStringLiteral("ocr_engine")), QStringLiteral("onDevice"));
    EXPECT_EQ(launched[0].value(QStringLiteral("reading_pane")), QStringLiteral("true"));
    EXPECT_EQ(launched[0].size(), 7);

    struct Case {
        int length;
        const char* bucket;
    };
    for (const Case& row : {Case{99, "1-99"}, Case{100, "100-499"}, Case{100000, "100000+"}}) {
        SCOPED_TRACE(row.length);
        rig.events.clear();
        rig.select(QString(row.length, QLatin1Char('a')), false);
        QCoreApplication::processEvents();  // a press of its own, not one of a burst
        rig.app->readSelection();
        // The same read speaking a second text records nothing more.
        rig.app->readingSession().onReadingText(QStringLiteral("another text of the same read"));
        const auto started = rig.eventsNamed(QStringLiteral("read_started"));
        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].value(QStringLiteral("kind")), QStringLiteral("selection"));
        EXPECT_EQ(started[0].value(QStringLiteral("engine")), QStringLiteral("apple"));
        EXPECT_EQ(started[0].value(QStringLiteral("characters")), QString::fromLatin1(row.bucket));
    }
}

// Each read reports its own cloud fallbacks: one engine and cause once within a read, and again
// in the next read.
TEST_F(Coordinator, EachReadReportsItsOwnCloudFallbacks) {
    Rig rig;
    const CloudFailure network{CloudFailure::Cause::network, std::nullopt};
    for (int read = 1; read <= 2; ++read) {
        SCOPED_TRACE(read);
        rig.select(QStringLiteral("A read whose premium voice falls back."), false);
        rig.app->readSelection();
        ASSERT_TRUE(test::waitUntil(
            [&] { return rig.eventsNamed(QStringLiteral("read_started")).size() == read; }, 5000));
        rig.app->engine().onCloudFallback(TTSEngineKind::cloudBest, network);
        rig.app->engine().onCloudFallback(TTSEngineKind::cloudBest, network);
        const auto fallbacks = rig.eventsNamed(QStringLiteral("engine_fallback_local"));
        ASSERT_EQ(fallbacks.size(), read);
        EXPECT_EQ(fallbacks.last().value(QStringLiteral("engine")), QStringLiteral("best"));
        EXPECT_EQ(fallbacks.last().value(QStringLiteral("cause")), QStringLiteral("network"));
    }
}

// A continuous document read records its completion when it reaches the end, not when the next
// read starts (which may never come before the process is killed).
TEST_F(Coordinator, AContinuousReadRecordsItsCompletionWhenItEnds) {
    Rig rig;
    const QStringList sections{QStringLiteral("The first part."), QStringLiteral("The second."),
                               QStringLiteral("The third and last.")};
    rig.app->startDocumentRead(
        {QStringLiteral("Three parts"), sections, QUuid::createUuid(), 0, 0, false, true});
    for (int spoken = 1; spoken <= sections.size(); ++spoken) {
        ASSERT_TRUE(test::waitUntil([&] { return rig.voice->spoken.size() == spoken; }, 10000));
        EXPECT_TRUE(rig.eventsNamed(QStringLiteral("read_completed")).isEmpty());
        rig.voice->finish();
    }
    ASSERT_TRUE(test::waitUntil(
        [&] { return !rig.eventsNamed(QStringLiteral("read_completed")).isEmpty(); }, 10000));
    const auto completed = rig.eventsNamed(QStringLiteral("read_completed"));
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0].value(QStringLiteral("kind")), QStringLiteral("document"));
    EXPECT_EQ(completed[0].value(QStringLiteral("advances")), QStringLiteral("2-3"));
    // Nor again when the next read starts.
    rig.select(QStringLiteral("Something else."), false);
    rig.app->readSelection();
    EXPECT_EQ(rig.eventsNamed(QStringLiteral("read_completed")).size(), 1);
}

TEST_F(Coordinator, CaptureReadsGoThroughTheCapturerAndRecognizer) {
    Rig rig;
    rig.app->readFullScreen();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
    EXPECT_EQ(rig.capturer->displays, 1);
    EXPECT_EQ(rig.spokenText(), QStringLiteral("Recognized words here."));
    EXPECT_EQ(rig.eventsNamed(QStringLiteral("read_started")).value(0).value("kind"),
              QStringLiteral("fullScreen"));

    // A cancelled selection starts nothing; a rectangle is captured as chosen. The recogniser is
    // prepared as each selection opens, so it loads while the user drags; a full-screen read
    // leaves it be.
    EXPECT_EQ(rig.recognizer->prepares, 0);
    rig.app->tray().onReadRegion();
    EXPECT_EQ(rig.regionSelections, 1);
    EXPECT_EQ(rig.preparedWhenSelecting, 1);
    EXPECT_EQ(rig.app->readGeneration(), 1);
    rig.regionAnswer = QRectF(10, 20, 300, 40);
    rig.app->tray().onReadRegion();
    ASSERT_TRUE(test::waitUntil([&] { return rig.capturer->rects == 1; }, 10000));
    EXPECT_EQ(rig.capturer->lastRect, QRectF(10, 20, 300, 40));
    EXPECT_EQ(rig.app->readGeneration(), 2);

    // Without Screen Recording no capture starts.
    rig.permissions->screenRecording = false;
    rig.app->readFullScreen();
    rig.app->tray().onTranslateRegion();
    EXPECT_EQ(rig.app->readGeneration(), 2);
    EXPECT_EQ(rig.regionSelections, 2);
    EXPECT_EQ(rig.recognizer->prepares, 2);
}

// With two screens, the marks of a capture read go on the screen that was captured, though the
// pointer went to the other one meanwhile.
TEST_F(Coordinator, TheMarksGoOnTheCapturedScreenNotTheOneUnderThePointer) {
    const QRectF left(0, 0, 640, 800), right(640, 0, 640, 800);
    Launch twoScreens;
    twoScreens.screens = {left, right};
    Rig rig({}, twoScreens);
    rig.app->readingSession().screenUnderMouse = [left] {
        return std::optional<screen::Screen>(screen::Screen{QStringLiteral("L"), left, 1u});
    };
    rig.capturer->display = 2;
    rig.app->readFullScreen();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
    EXPECT_EQ(rig.app->overlay().currentScreenFrame(), right);
}

// The pane opens when a read asks for it: the settings switch turned off and on again after a
// read does not bring back the last read's text; the next read does.
TEST_F(Coordinator, ThePaneSwitchDoesNotOpenThePaneByItself) {
    Rig rig;
    rig.select(QStringLiteral("A read with the pane."), true);
    rig.app->readSelection();
    QWidget* pane = rig.app->readingPane().window();
    ASSERT_TRUE(waitUntil([&] { return pane->isVisible(); }, 5000));
    rig.app->settingsStore().update([](AppSettings& s) { s.readingPaneEnabled = false; });
    EXPECT_FALSE(pane->isVisible());
    rig.app->settingsStore().update([](AppSettings& s) { s.readingPaneEnabled = true; });
    rig.app->settingsStore().update([](AppSettings& s) { s.speechRate = 0.6f; });
    EXPECT_FALSE(pane->isVisible()) << "no read asked for it";

    rig.select(QStringLiteral("The next read."), true);
    QCoreApplication::processEvents();  // a press of its own, not one of a burst
    rig.app->readSelection();
    EXPECT_TRUE(waitUntil([&] { return pane->isVisible(); }, 5000));
    // A visible pane takes a new style without closing.
    rig.app->settingsStore().update([](AppSettings& s) { s.readingPaneFontSize = 30; });
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(rig.app->readingPane().toolbarModel()->fontSize(), 30);
}

TEST_F(Coordinator, TheTrayAndThePlayerFollowTheReadState) {
    Rig rig;
    TrayController& menu = rig.app->tray();
    EXPECT_EQ(menu.statusImage(), StatusIcon::idle);
    EXPECT_EQ(menu.statusToolTip(), QStringLiteral("ZetoReader: reads your screen aloud"));
    EXPECT_FALSE(menu.pauseItem->isEnabled());
    EXPECT_FALSE(rig.app->playbackController().isShown());

    rig.select(QStringLiteral("One sentence. And another one."), true);
    rig.app->readSelection();
    EXPECT_EQ(menu.statusImage(), StatusIcon::reading);
    EXPECT_EQ(menu.statusToolTip(), QStringLiteral("ZetoReader: reading"));
    EXPECT_TRUE(menu.pauseItem->isEnabled());
    EXPECT_TRUE(menu.stopItem->isEnabled());
    EXPECT_TRUE(rig.app->playbackController().isShown());

    rig.app->hotkeyManager().fire(HotkeyManager::pauseID);
    EXPECT_TRUE(rig.voice->paused);
    EXPECT_EQ(menu.statusImage(), StatusIcon::paused);
    EXPECT_EQ(menu.statusToolTip(), QStringLiteral("ZetoReader: paused"));
    EXPECT_TRUE(menu.pauseItem->text().startsWith(QStringLiteral("Resume")));

    menu.onStop();
    EXPECT_EQ(menu.statusImage(), StatusIcon::idle);
    EXPECT_FALSE(rig.app->playbackController().isShown())
        << "while reading only: the player goes with the read";
    EXPECT_FALSE(rig.app->playerVisibility().isAutoHidePending());
}

TEST_F(Coordinator, AnAlwaysShownPlayerHidesFiveSecondsAfterTheRead) {
    Rig rig([](AppSettings& s) {
        s.playbackControls = PlaybackControlsMode::always;
        s.playbackControlsAutoHide = true;
    });
    EXPECT_TRUE(rig.app->playbackController().isShown());
    rig.select(QStringLiteral("Short."), true);
    rig.app->readSelection();
    rig.voice->finish();
    EXPECT_TRUE(rig.app->playerVisibility().isAutoHidePending());
    EXPECT_TRUE(rig.app->playbackController().isShown());
    QTimer* hide = rig.app->playerVisibility().autoHideTimer();
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->interval(), 5000);
    EXPECT_TRUE(hide->isSingleShot());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.app->playbackController().isShown());
    hide->start(0);  // the five seconds are up
    ASSERT_TRUE(test::waitUntil([&] { return !rig.app->playbackController().isShown(); }, 5000));
    EXPECT_TRUE(rig.app->playerVisibility().isDismissed());

    // The next read brings it back and forgets the dismissal.
    rig.app->readSelection();
    EXPECT_TRUE(rig.app->playbackController().isShown());
    EXPECT_FALSE(rig.app->playerVisibility().isDismissed());

    // Closed by the user, it stays away while this read runs, and the read stops.
    rig.app->playbackController().onClose();
    EXPECT_FALSE(rig.app->readingSession().isReading());
    rig.app->tray().onMenuWillOpen();
    EXPECT_FALSE(rig.app->playbackController().isShown());
}

TEST_F(Coordinator, HotKeysAreRegisteredAgainOnlyWhenTheyChange) {
    Rig rig;
    const int registrations = rig.hotKeys->registrations;
    EXPECT_GT(registrations, 0);
    ASSERT_TRUE(rig.app->registeredHotkeys());
    rig.app->settingsStore().update([](AppSettings& s) { s.highlightColorHex = "#33AA55"; });
    EXPECT_EQ(rig.hotKeys->registrations, registrations) << "a colour change keeps the grabs";
    rig.app->settingsStore().update([](AppSettings& s) {
        s.pauseHotkey = Hotkey{49, Hotkey::controlKey | Hotkey::shiftKey};
    });
    EXPECT_GT(rig.hotKeys->registrations, registrations);
    EXPECT_TRUE(
        rig.hotKeys->holds(rig.hotKeys->grabs.last().keyCode, rig.hotKeys->grabs.last().modifiers));

    AppCoordinator::RegisteredHotkeys a{{1, 2}, {3, 4}, {5, 6}, {7, 8}, Hotkey{9, 10}};
    AppCoordinator::RegisteredHotkeys b = a;
    b.readText.reset();
    EXPECT_NE(a, b) << "absent and present read-text keys differ";
}

TEST_F(Coordinator, AChordThatCannotBeGrabbedIsReportedWithItsAction) {
    Rig rig;
    const Hotkey region = rig.app->settingsStore().settings().regionHotkey;
    const QString chord = QChar(0x2066) + region.displayString() + QChar(0x2069);
    rig.hotKeys->taken.append({region.keyCode, region.carbonModifiers});
    // Registered again because the pause chord changed: the region chord is held elsewhere.
    rig.app->settingsStore().update([](AppSettings& s) {
        s.pauseHotkey = Hotkey{49, Hotkey::controlKey | Hotkey::shiftKey};
    });
    EXPECT_EQ(rig.toast(), QStringLiteral("The “Read region” shortcut (%1) is already used by "
                                          "another app. Pick another in Settings.")
                               .arg(chord));
    // Two actions on one chord: the first that failed names the other.
    rig.app->settingsStore().update([](AppSettings& s) { s.translateHotkey = s.regionHotkey; });
    EXPECT_EQ(rig.toast(), QStringLiteral("The “Read region” shortcut (%1) clashes with "
                                          "“Translate region”. Change one in Settings.")
                               .arg(chord));
}

// The grabs are let go while a recorder listens, so a chord recorded then is first tried when
// recording ends: a chord another program holds is reported at that moment.
TEST_F(Coordinator, ARecordedChordAnotherProgramHoldsIsReportedWhenRecordingEnds) {
    Rig rig;
    HotkeyRecording recording;
    recording.onCapture = [&](const Hotkey& captured) {
        rig.app->settingsStore().update([&](AppSettings& s) { s.regionHotkey = captured; });
    };
    // The settings window the user records in, with the focus.
    QWidget settings;
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    recording.start(settings.windowHandle());
    ASSERT_TRUE(test::waitUntil([&] { return rig.app->hotkeyManager().isSuspended(); }));
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    const std::optional<Hotkey> chord = Hotkey::fromKeyEvent(press);
    ASSERT_TRUE(chord);
    rig.hotKeys->taken.append({chord->keyCode, chord->carbonModifiers});
    recording.handleKeyDown(press);
    ASSERT_EQ(rig.app->settingsStore().settings().regionHotkey, *chord);
    ASSERT_TRUE(test::waitUntil([&] { return !rig.app->hotkeyManager().isSuspended(); }));
    const QString shown = QChar(0x2066) + chord->displayString() + QChar(0x2069);
    EXPECT_EQ(rig.toast(), QStringLiteral("The “Read region” shortcut (%1) is already used by "
                                          "another app. Pick another in Settings.")
                               .arg(shown));
}

// After a change of interface language the prompt offers "Restart Now", which relaunches.
TEST_F(Coordinator, TheLanguagePromptRestartsThroughTheCoordinatorsRelaunch) {
    Rig rig;
    SettingsModel& settings = rig.app->settingsModel();
    ASSERT_TRUE(settings.relaunch) << "without it the prompt only says to reopen by hand";
    settings.relaunch();
    EXPECT_EQ(rig.relaunches, 1);
}

// A plain second launch is the reopen: the toast, and the main window at the page it last showed.
TEST_F(Coordinator, ASecondLaunchShowsTheAlreadyRunningToastAndTheMainWindow) {
    Rig rig;
    ASSERT_EQ(rig.app->mainWindow(), nullptr);
    rig.instanceBus->post();
    EXPECT_EQ(rig.toast(), QStringLiteral("ZetoReader is already running"));
    EXPECT_EQ(rig.app->statusHUD().model().kind(), ZRStatusKind::idle);
    ASSERT_NE(rig.app->mainWindow(), nullptr);
    EXPECT_TRUE(rig.app->mainWindow()->window()->isVisible());

    rig.app->tray().onOpenLibrary();
    rig.app->mainWindow()->window()->showMinimized();
    rig.instanceBus->post();
    EXPECT_FALSE(rig.app->mainWindow()->window()->isMinimized()) << "brought forward";
    EXPECT_EQ(rig.app->mainWindow()->content().navigation->destination(), MainDestination::library);
}

// Home's quick reads step the window aside only for a read that can start: one that lacks its
// permission says so over the window, which stays where it was.
TEST_F(Coordinator, AQuickReadWithoutItsPermissionLeavesTheMainWindowInPlace) {
    struct Case {
        const char* name;
        HomeQuickAction action;
        bool screenRecording, accessibility;
    };
    for (const Case& row : {Case{"region", HomeQuickAction::region, false, true},
                            Case{"full screen", HomeQuickAction::fullScreen, false, true},
                            Case{"selection", HomeQuickAction::selection, true, false}}) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.app->openHomeWindow();
        ASSERT_TRUE(rig.app->mainWindow()->window()->isVisible());
        rig.permissions->screenRecording = row.screenRecording;
        rig.permissions->accessibility = row.accessibility;
        HomeQuickActionCard* card = nullptr;
        for (HomeQuickActionCard* each :
             rig.app->mainWindow()->window()->findChildren<HomeQuickActionCard*>())
            if (each->action() == row.action)
                card = each;
        ASSERT_TRUE(card);
        card->click();
        EXPECT_TRUE(rig.app->mainWindow()->window()->isVisible());
        if (row.screenRecording)
            EXPECT_EQ(rig.toast(),
                      QStringLiteral(
                          "Reading selected text needs Accessibility permission (then relaunch)."));
        else
            EXPECT_NE(rig.app->onboarding(), nullptr) << "the permission is asked for";
        EXPECT_EQ(rig.app->readGeneration(), 0);
    }
}

TEST_F(Coordinator, ASecondLaunchHandsOverADocumentToReadAndNothingElse) {
    Rig rig([](AppSettings& s) { s.continuousReadingEnabled = false; });
    const QString document =
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx");
    // Neither a sign-in callback nor a foreign address opens anything.
    const QString before = rig.toast();
    for (const char* url : {"zetoreader://auth-callback?state=s&code=c",
                            "https://example.com/a.docx", "zetoreader://open?file=/tmp/a.docx"}) {
        rig.instanceBus->postURL(QString::fromLatin1(url));
        EXPECT_EQ(rig.toast(), before) << url;
    }
    rig.instanceBus->postURL(QUrl::fromLocalFile(document).toString(QUrl::FullyEncoded));
    EXPECT_EQ(rig.toast(), QStringLiteral(u"Opening \u2068bilingual-pandoc.docx\u2069…"));
    ASSERT_TRUE(test::waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
    EXPECT_FALSE(rig.spokenText().isEmpty());
    EXPECT_EQ(rig.instanceBus->posts, 0);
}

TEST_F(Coordinator, ThePaneToolbarStepsThroughTheFontSizes) {
    struct Case {
        double from;
        bool larger;
        double to;
    };
    Rig rig;
    for (const Case& row : {Case{18, false, 18}, Case{44, true, 44}, Case{24, true, 26},
                            Case{24, false, 22}, Case{26.4, true, 30}, Case{26, false, 22}}) {
        SCOPED_TRACE(row.from);
        rig.app->settingsStore().update([&](AppSettings& s) { s.readingPaneFontSize = row.from; });
        rig.app->readingPane().onAction(row.larger ? ReadingPaneAction::larger()
                                                   : ReadingPaneAction::smaller());
        EXPECT_DOUBLE_EQ(rig.app->settingsStore().settings().readingPaneFontSize, row.to);
    }
    rig.app->readingPane().onAction(ReadingPaneAction::dyslexia(true));
    EXPECT_TRUE(rig.app->settingsStore().settings().dyslexiaModeEnabled);
}

TEST_F(Coordinator, AForcedPaneLastsOneRead) {
    Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
    rig.clipboard->primary = QStringLiteral("Only text, no boxes.");
    rig.app->readSelection();
    EXPECT_TRUE(waitUntil([&] { return rig.app->readingPane().window()->isVisible(); }, 5000));
    rig.voice->emitWord(TextRange{5, 4});
    EXPECT_EQ(rig.app->readingPane().wordRange(), (TextRange{5, 4}));

    rig.clipboard->primary.reset();
    rig.select(QStringLiteral("Boxed words this time."), true);
    QCoreApplication::processEvents();  // a press of its own, not one of a burst
    rig.app->readSelection();
    QCoreApplication::processEvents();  // the pane follows the speech request by a turn
    EXPECT_FALSE(rig.app->paneForcedForThisRead());
    EXPECT_FALSE(rig.app->readingPane().window()->isVisible());
}

TEST_F(Coordinator, QuittingWhileReadingRecordsTheReadInTheHistoryFile) {
    Rig rig;
    rig.front->activate(x11::RunningApplication{4242, QStringLiteral("org.example.Editor"),
                                                QStringLiteral("Text Editor")});
    rig.select(QStringLiteral("Quit while this is read aloud."), true);
    rig.app->readSelection();
    rig.voice->emitWord(TextRange{0, 4});
    rig.voice->emitWord(TextRange{5, 5});
    rig.app->tray().onQuit();
    EXPECT_EQ(rig.terminations, 1) << "the Quit item asks the application to end";
    rig.app->prepareForTermination();
    rig.app->prepareForTermination();
    const QString file = rig.app->historyStore().fileURL().value_or(QString());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << file.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(saved.readAll())["entries"].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]["kind"].toString(), QStringLiteral("selection"));
    EXPECT_EQ(entries[0]["sourceAppName"].toString(), QStringLiteral("Text Editor"));
    EXPECT_EQ(entries[0]["wordsHeard"].toInt(), 2);
}

// The voice is asked first: the previous read's history entry, the new read's entry and the
// pane's layout of its text follow on the next turn, with the times they would have had at once.
TEST_F(Coordinator, TheVoiceIsAskedBeforeTheHistoryAndThePaneFollowTheRead) {
    Rig rig;  // the pane is on
    rig.front->activate(x11::RunningApplication{4242, QStringLiteral("org.example.Editor"),
                                                QStringLiteral("Text Editor")});
    const QString first = QStringLiteral("The first read is heard in part.");
    rig.select(first, true);
    const QDateTime firstAsked = QDateTime::currentDateTimeUtc();
    rig.app->readSelection();
    rig.voice->emitWord(TextRange{0, 3});
    rig.voice->emitWord(TextRange{4, 5});
    ASSERT_TRUE(waitUntil([&] { return rig.app->readingPane().currentText() == first; }, 5000));
    EXPECT_EQ(rig.app->readingPane().wordRange(), (TextRange{4, 5}))
        << "the words spoken before the pane was laid out are marked on it";

    const QString second = QStringLiteral("The second read follows it.");
    rig.select(second, true);
    QCoreApplication::processEvents();  // a press of its own, not one of a burst
    rig.app->readSelection();
    const QDateTime asked = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(rig.spokenText(), second);
    EXPECT_TRUE(rig.app->historyStore().entries().isEmpty())
        << "the first read was recorded before the voice was asked";
    EXPECT_EQ(rig.app->readingPane().currentText(), first)
        << "the pane laid out the new text before the voice was asked";
    // The clock moves on before the next turn (no event is handled meanwhile).
    while (asked.msecsTo(QDateTime::currentDateTimeUtc()) <= 30) {
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            return rig.app->historyStore().entries().size() == 1 &&
                   rig.app->readingPane().currentText() == second;
        },
        5000));
    const ReadingHistoryEntry recorded = rig.app->historyStore().entries().first();
    EXPECT_EQ(recorded.snippet, first);
    EXPECT_EQ(recorded.wordsHeard, 2);
    EXPECT_EQ(recorded.sourceAppName, QStringLiteral("Text Editor"));
    EXPECT_LE(recorded.duration, firstAsked.msecsTo(asked) / 1000.0)
        << "the first read ended when the second was asked for";

    rig.voice->emitWord(TextRange{4, 6});
    EXPECT_EQ(rig.app->readingPane().wordRange(), (TextRange{4, 6}));
    rig.app->prepareForTermination();
    const QList<ReadingHistoryEntry>& entries = rig.app->historyStore().entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].snippet, second);
    EXPECT_EQ(entries[0].wordsHeard, 2);
    EXPECT_LE(entries[0].startedAt, asked) << "the read began when its voice was asked for";
    EXPECT_EQ(entries[1].id, recorded.id);
}

TEST_F(Coordinator, ASecondHotKeyMidReadStartsANewGenerationWithOneVoice) {
    Rig rig;
    rig.select(QStringLiteral("The first selection is long enough to be cut."), true);
    rig.app->hotkeyManager().fire(HotkeyManager::readTextID);
    rig.voice->emitWord(TextRange{0, 3});
    rig.select(QStringLiteral("A second one."), true);
    const int stops = rig.voice->stops;
    QCoreApplication::processEvents();  // a press of its own, not one of a burst
    rig.app->hotkeyManager().fire(HotkeyManager::readTextID);
    EXPECT_EQ(rig.app->readGeneration(), 2);
    EXPECT_GT(rig.voice->stops, stops) << "the first read was stopped before the second spoke";
    EXPECT_EQ(rig.spokenText(), QStringLiteral("A second one."));
    EXPECT_EQ(rig.eventsNamed(QStringLiteral("read_started")).size(), 2);
}

TEST_F(Coordinator, ABurstOfPressesMakesOneMoreReadNotOneEach) {
    Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
    // Presses queued while a large selection held the main thread arrive together.
    rig.clipboard->primary = QStringLiteral("lorem ipsum dolor sit amet ").repeated(40000);
    for (int i = 0; i < 10; ++i) rig.app->hotkeyManager().fire(HotkeyManager::readTextID);
    EXPECT_EQ(rig.voice->spoken.size(), 1);
    rig.clipboard->primary = QStringLiteral("The selection as it is after the burst.");
    ASSERT_TRUE(test::waitUntil([&] { return rig.voice->spoken.size() == 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.voice->spoken.size(), 2);
    EXPECT_EQ(rig.spokenText(), QStringLiteral("The selection as it is after the burst."));
    EXPECT_EQ(rig.app->readGeneration(), 2);
}

// The server would still call keys down (the chord's modifiers: their releases go to the focused
// window) when the chord's own key comes up and our grab gives the focus back.
TEST_F(Coordinator, ASelectionReadGoesOnWhenTheChordsKeyComesUpAndTheCopyKeysWaitForEveryKey) {
    struct Row {
        const char* name;
        bool accessible;  // the focused field has the selection; else only the Copy keys find it
        bool released;    // the chord's key comes up; else the read goes on at the wait's bound
    };
    const Row rows[] = {
        {"accessible", true, true},
        {"copied", false, true},
        {"accessible, never released", true, false},
    };
    const QString text = QStringLiteral("The words under the selection.");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
        if (row.accessible)
            rig.select(text, true);
        else
            rig.keys->onCopy = [&] { rig.clipboard->copy(text); };
        constexpr int kModifierPolls = 20;
        rig.keys->heldPolls = kModifierPolls;
        rig.hotKeys->press(HotkeyManager::readTextID, true);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(rig.voice->spoken.isEmpty()) << "read while our grab held the keyboard";
        EXPECT_EQ(rig.app->readGeneration(), 0);
        if (row.released)
            rig.hotKeys->release(HotkeyManager::readTextID);
        ASSERT_TRUE(test::waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 5000));
        EXPECT_EQ(rig.spokenText(), text);
        if (row.accessible) {
            EXPECT_EQ(rig.keys->heldPolls, kModifierPolls)
                << "the accessible read waited on the server's key map";
            EXPECT_EQ(rig.keys->copies, 0);
        } else {
            EXPECT_LT(rig.keys->heldPolls, 0) << "the Copy keys were sent with a key still down";
            EXPECT_EQ(rig.keys->copies, 1);
        }
    }
}

TEST_F(Coordinator, PressesWhileAReadIsPreparedMakeOneMoreRead) {
    Rig rig([](AppSettings& s) { s.readingPaneEnabled = false; });
    rig.clipboard->primary = QStringLiteral("The selection of the first press.");
    // The chord's key stays down after the first press: the read waits for it, and presses keep
    // coming meanwhile, each on a turn of the event loop of its own.
    rig.hotKeys->press(HotkeyManager::readTextID, true);
    QCoreApplication::processEvents();
    for (int i = 0; i < 9; ++i) {
        rig.app->hotkeyManager().fire(HotkeyManager::readTextID);
        QCoreApplication::processEvents();
    }
    rig.clipboard->primary = QStringLiteral("The selection as it is after the presses.");
    rig.hotKeys->release(HotkeyManager::readTextID);
    ASSERT_TRUE(test::waitUntil([&] { return rig.voice->spoken.size() >= 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.voice->spoken.size(), 2);
    EXPECT_EQ(rig.spokenText(), QStringLiteral("The selection as it is after the presses."));
    EXPECT_EQ(rig.app->readGeneration(), 2);
}

// Every page's primary button in turn, until the wizard ends; the pages it showed.
QList<SetupStep> walkThrough(SetupWindowController& wizard) {
    QList<SetupStep> pages;
    while (!wizard.hasEnded() && pages.size() < 20) {
        pages.append(*wizard.currentStep());
        wizard.goForward();
    }
    return pages;
}

TEST_F(Coordinator, AFreshInstallIsWalkedThroughSetupAndThenSeesTheReadyCardAndHome) {
    Rig rig({}, {.savedSettings = false});
    SetupLauncher& setup = rig.app->setup();
    SetupWindowController* wizard = setup.window();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->window()->isVisible());
    EXPECT_EQ(wizard->currentStep(), SetupStep::welcome) << "no account service: no sign-in page";
    EXPECT_FALSE(setup.readyCard().host());
    EXPECT_EQ(rig.app->onboarding(), nullptr);
    EXPECT_EQ(rig.app->mainWindow(), nullptr);
    // Quitting is the only way out of the wizard at start-up.
    EXPECT_FALSE(wizard->navigator().canCancel());

    EXPECT_EQ(walkThrough(*wizard),
              (QList<SetupStep>{SetupStep::welcome, SetupStep::permissions, SetupStep::voices,
                                SetupStep::reading, SetupStep::player, SetupStep::done}));
    EXPECT_TRUE(setup.state().state().completedVersion.has_value());
    EXPECT_FALSE(setup.needsSetup());
    ASSERT_TRUE(test::waitUntil([&] { return setup.window() == nullptr; }, 5000));
    ASSERT_TRUE(setup.readyCard().host());
    EXPECT_TRUE(setup.readyCard().host()->panel()->isVisible());
    ASSERT_NE(rig.app->mainWindow(), nullptr);
    EXPECT_EQ(rig.terminations, 0);

    // "Run setup again": the wizard opens once, may be cancelled, and changes nothing when it is.
    const std::optional<QString> completed = setup.state().state().completedVersion;
    rig.app->settingsModel().onRunSetup();
    rig.app->settingsModel().onRunSetup();
    wizard = setup.window();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->window()->isVisible());
    EXPECT_TRUE(wizard->navigator().canCancel());
    EXPECT_EQ(wizard->currentStep(), SetupStep::returning);
    wizard->dismiss();
    EXPECT_EQ(setup.state().state().completedVersion, completed);
    EXPECT_EQ(rig.terminations, 0);
    ASSERT_TRUE(test::waitUntil([&] { return setup.window() == nullptr; }, 5000));
}

TEST_F(Coordinator, TheFirstScreenFollowsTheSetupStateAndScreenCapture) {
    {
        // Saved settings from before setup existed count as set up: the ready card instead.
        Rig rig;
        EXPECT_EQ(rig.app->setup().window(), nullptr);
        EXPECT_TRUE(rig.app->setup().readyCard().host());
        EXPECT_EQ(rig.app->onboarding(), nullptr);
    }
    {
        // Set up before, screen capture taken away since: the onboarding window, until it is
        // granted again.
        Rig rig({}, {.screenRecording = false});
        EXPECT_EQ(rig.app->setup().window(), nullptr);
        EXPECT_FALSE(rig.app->setup().readyCard().host());
        ASSERT_NE(rig.app->onboarding(), nullptr);
        EXPECT_TRUE(rig.app->onboarding()->window()->isVisible());
        rig.permissions->screenRecording = true;
        rig.app->onboarding()->confirmEnabled();
        EXPECT_TRUE(rig.app->setup().readyCard().host());
        EXPECT_TRUE(test::waitUntil([&] { return rig.app->onboarding() == nullptr; }, 5000));
    }
    {
        // Interrupted with a step to resume: the wizard opens there although setup was completed.
        Rig rig({}, {.resumeStep = SetupStep::reading});
        ASSERT_NE(rig.app->setup().window(), nullptr);
        EXPECT_EQ(rig.app->setup().window()->currentStep(), SetupStep::reading);
        EXPECT_FALSE(rig.app->setup().readyCard().host());
        // While the wizard is up, a read that finds screen capture missing opens no other window.
        rig.permissions->screenRecording = false;
        rig.app->readFullScreen();
        EXPECT_EQ(rig.app->onboarding(), nullptr);
    }
}

// A quit (the tray's Quit, SIGTERM, a relaunch) is not the user closing the wizard: the wizard
// keeps its place for the next launch, and no notice counts as seen.
TEST_F(Coordinator, QuittingWithTheWizardOpenKeepsItsPlaceAndShowsNoNotice) {
    Rig rig({}, {.resumeStep = SetupStep::permissions});
    ASSERT_NE(rig.app->setup().window(), nullptr);
    ASSERT_TRUE(rig.app->setup().window()->window()->isVisible());
    const QMetaObject::Connection quitting =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         rig.app.get(), [&] { rig.app->prepareForTermination(); });
    terminateApplication();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QObject::disconnect(quitting);

    EXPECT_TRUE(rig.app->hasPreparedForTermination());
    EXPECT_EQ(SetupStateStore(*rig.defaults).state().resumeStep, SetupStep::permissions);
    EXPECT_FALSE(rig.defaults->contains(TelemetryService::disclosureShownKey()));
    EXPECT_FALSE(rig.app->setup().readyCard().host()) << "no ready card while quitting";
    EXPECT_NE(rig.app->setup().window(), nullptr) << "the wizard was not ended";
}

TEST_F(Coordinator, QuittingMidSectionKeepsThePlaceReached) {
    Rig rig([](AppSettings& s) { s.continuousReadingEnabled = false; });
    openBook(rig);
    const int at = int(rig.spokenText().indexOf(QLatin1Char(' '))) + 1;  // the second word
    rig.voice->emitWord(TextRange{at, 3});
    rig.app->prepareForTermination();
    const LibraryStore reloaded(rig.app->libraryStore().fileURL());
    ASSERT_EQ(reloaded.entries.size(), 1);
    EXPECT_EQ(reloaded.entries[0].characterOffset.value_or(-1), at);
}

TEST_F(Coordinator, WithTheHistoryOffAReadLeavesNoEntryOnlyTheDay) {
    Rig rig([](AppSettings& s) { s.readingHistoryEnabled = false; });
    rig.select(QStringLiteral("Private words."), true);
    rig.app->readSelection();
    rig.voice->emitWord(TextRange{0, 7});
    rig.voice->finish();
    rig.app->prepareForTermination();
    const QJsonObject file = historyFile(rig);
    EXPECT_TRUE(file[QStringLiteral("entries")].toArray().isEmpty());
    EXPECT_EQ(file[QStringLiteral("days")].toArray().size(), 1);
}

TEST_F(Coordinator, EachKindOfReadIsInTheHistoryUnderItsKind) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> read;
        const char* kind;
    };
    const QList<Case> cases = {
        {"full screen", [](Rig& rig) { rig.app->readFullScreen(); }, "screen"},
        {"region",
         [](Rig& rig) {
             rig.regionAnswer = QRectF(10, 20, 300, 40);
             rig.app->tray().onReadRegion();
         },
         "region"},
        {"translated region",
         [](Rig& rig) {
             rig.regionAnswer = QRectF(10, 20, 300, 40);
             rig.app->tray().onTranslateRegion();
         },
         "translation"},
        {"document", [](Rig& rig) { openBook(rig); }, "document"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto network = std::make_shared<StubHttpTransport>();
        network->setAnswer(
            StubHttpTransport::Respond{200, R"([[["Translated words.","x"]],null,"en"])"});
        Launch launch;
        launch.network = network;
        Rig rig([](AppSettings& s) { s.continuousReadingEnabled = false; }, launch);
        row.read(rig);
        ASSERT_TRUE(waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
        rig.voice->emitWord(TextRange{0, 4});
        rig.voice->finish();
        rig.app->prepareForTermination();
        const QJsonArray entries = historyFile(rig)[QStringLiteral("entries")].toArray();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QString::fromLatin1(row.kind));
    }
}
