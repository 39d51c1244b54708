// The playback controller and the pill it hosts, driven as the coordinator and a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRLayout.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/screen/ScreenCoordinates.h"
#include "player/PanelBackgroundView.h"
#include "player/PlaybackController.h"
#include "player/PlayerPillControls.h"
#include "player/PlayerPillView.h"
#include "player/StatusHUD.h"
#include "speech/SpeedFormat.h"
#include "support/TestEnvironment.h"
#include "windows/FloatingHostingView.h"
#include "windows/FloatingPanel.h"
#include "windows/ScreenFrames.h"

using namespace zeto;

namespace {

// A read the player steers: what the pill's buttons and menus asked of it.
struct FakeEngine {
    // Names of the callbacks in the order they fired; tests compare the whole list, so an extra
    // call fails as surely as a missing one.
    QStringList calls;
    float rate = defaultSpeechRate;
    int applied = 0;
    // What the player's progress poll gets back; unset means the read has no progress to show.
    std::optional<double> progress;
};

// Wires a controller to the fake engine over defaults kept in memory. The defaults belong to the
// fixture and outlive the controller, so resetting the player and calling make again behaves like
// a new launch with the old settings.
struct Rig : ::testing::Test {
    AppLanguage saved = Localization::shared().language;
    MemoryDefaults defaults;
    // Not owned: it points into the current controller and is stale between a reset and the next
    // make.
    announce::RecordingAnnouncer* announcer = nullptr;
    std::unique_ptr<PlaybackController> player;
    FakeEngine engine;

    void SetUp() override {
        Localization::shared().language = AppLanguage::english;
        make();
    }
    // The engine is declared after the player and would be destroyed before it, so the controller,
    // whose callbacks write to the engine, is released here while both exist. The language is
    // shared by the whole process and must be put back for later tests.
    void TearDown() override {
        player.reset();
        Localization::shared().language = saved;
    }
    void make() {
        auto recording = std::make_unique<announce::RecordingAnnouncer>();
        // Taken before the move, which leaves the local pointer empty.
        announcer = recording.get();
        player = std::make_unique<PlaybackController>(defaults, std::move(recording));
        // The returned callback keeps the bare pointer, so the names passed here must be string
        // literals or live as long.
        auto log = [this](const char* name) { return [this, name] { engine.calls << name; }; };
        player->onPlayPause = log("playPause");
        player->onSkipBackward = log("back");
        player->onSkipForward = log("forward");
        player->onReplay = log("replay");
        player->onClose = log("close");
        player->onOpenSettings = log("settings");
        player->onToggleReadingPane = log("pane");
        player->onScaleChanged = [this](double s) { engine.calls << QString("scale %1").arg(s); };
        player->onSpeedChange = [this](float rate, TTSEngineKind) { engine.rate = rate; };
        player->onApplySpeed = [this] { ++engine.applied; };
        player->onSelectEngine = [this](TTSEngineKind k) { engine.calls << rawValue(k); };
        player->progressProvider = [this] { return engine.progress; };
    }
    PlayerInfo info(TTSEngineKind kind = TTSEngineKind::onDevice, float rate = defaultSpeechRate,
                    const QString& voice = QStringLiteral("Hila")) {
        PlayerInfo i;
        i.engine = kind;
        i.rate = rate;
        i.voiceName = voice;
        // The list stays the same whatever engine is asked for: one voice on the device and one in
        // the cloud.
        i.voices = {{TTSEngineKind::onDevice, QStringLiteral("Hila")},
                    {TTSEngineKind::cloudBest, QStringLiteral("Daniel")}};
        return i;
    }
    // Sets the scale without notifying, so the call log is still empty afterwards and sizes don't
    // depend on a saved scale. The playback state is set before show, while a new panel is still
    // hidden, so bringing the player up announces nothing.
    void bringUp(bool reading = true, bool paused = false, bool seek = true) {
        player->update(info());
        player->makePanel();
        player->setScale(1.0, false);
        player->setPlaybackState(reading, paused, seek);
        player->show();
    }
    PlayerPillView* pill() { return player->pillView(); }
};

}  // namespace

TEST_F(Rig, ScaleIsClampedAndReportedOnlyWhenAsked) {
    // The scale is held between 0.7 and 3, and the callback gets the clamped value, not the one
    // asked for. 1.0005 ends as exactly 1 and is still reported, because reporting depends on the
    // flag and not on a visible change.
    const struct {
        double in;
        bool notify;
        double scale;
        // Null means the callback must stay silent.
        const char* reported;
    } cases[] = {{5, true, 3.0, "scale 3"},
                 {0.5, true, 0.7, "scale 0.7"},
                 {1.0, false, 1.0, nullptr},
                 {1.0005, true, 1.0, "scale 1"},
                 {2, false, 2.0, nullptr}};
    for (const auto& c : cases) {
        engine.calls.clear();
        player->setScale(c.in, c.notify);
        EXPECT_DOUBLE_EQ(player->model().scale(), c.scale) << c.in;
        EXPECT_EQ(engine.calls, c.reported ? QStringList{c.reported} : QStringList()) << c.in;
    }
    player->setScale(1.0, false);
    // The factors of one gesture count from its start: 1.5 and then 2.0 on a scale of 1.0 give
    // 2.0, where multiplying step by step would give 3.0.
    player->handleMagnify(1.5, false);
    player->handleMagnify(2.0, false);
    EXPECT_DOUBLE_EQ(player->model().scale(), 2.0) << "each step scales the starting value";
    engine.calls.clear();
    player->handleMagnify(2.0, true);
    EXPECT_EQ(engine.calls, QStringList{"scale 2"}) << "only the ended step saves";
}

TEST_F(Rig, SpeedChangesAreSavedAtOnceAndAppliedOnceAfterThePause) {
    player->update(info());
    // Takes a multiplier but hands the engine a speech rate. That rate is remembered as the
    // player's own until the settings send it back.
    player->applySpeedChange(TTSEngineKind::onDevice, 1.5);
    EXPECT_EQ(player->ownRate(), avSpeechRate(1.5));
    // The settings echo the player's own rate: no flash.
    player->update(info(TTSEngineKind::onDevice, avSpeechRate(1.5)));
    // The echo uses up the remembered rate, so the same rate arriving later counts as a change
    // from elsewhere.
    EXPECT_FALSE(player->ownRate());
    EXPECT_FALSE(player->model().isSpeedFlashing());
    // A rate changed elsewhere flashes, silently.
    player->update(info(TTSEngineKind::onDevice, avSpeechRate(2.0)));
    EXPECT_TRUE(player->model().isSpeedFlashing());
    EXPECT_TRUE(announcer->announcements.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !player->model().isSpeedFlashing(); }, 3000));
    // An engine change never flashes.
    player->update(info(TTSEngineKind::cloudBest, 0.3f));
    EXPECT_FALSE(player->model().isSpeedFlashing());

    player->applySpeedChange(TTSEngineKind::cloudBest, 3);
    // For the cloud voice the multiplier is held between 0.5 and 2 and scales the default rate in
    // a straight line: 3 becomes twice the default, 0.3 half of it.
    EXPECT_FLOAT_EQ(engine.rate, 2 * defaultSpeechRate);
    player->applySpeedChange(TTSEngineKind::cloudBest, 0.3);
    EXPECT_FLOAT_EQ(engine.rate, 0.5f * defaultSpeechRate);
    // As the coordinator wires it: every step saved at once, the read re-timed once.
    SettingsStore store(defaults);
    int saves = 0;
    const auto token = store.observe([&](const AppSettings&) { ++saves; });
    player->onSpeedChange = [&](float rate, TTSEngineKind) {
        store.update([rate](AppSettings& s) { s.cloudBestSpeechRate = rate; });
    };
    // Forgets re-timings caused by the changes above, so that only the three quick steps count.
    engine.applied = 0;
    QElapsedTimer clock;
    clock.start();
    player->applySpeedChange(TTSEngineKind::cloudBest, 1.0);
    player->applySpeedChange(TTSEngineKind::cloudBest, 1.1);
    player->applySpeedChange(TTSEngineKind::cloudBest, 1.2);
    EXPECT_EQ(saves, 3);
    EXPECT_FLOAT_EQ(store.settings().cloudBestSpeechRate, 1.2f * defaultSpeechRate);
    ASSERT_TRUE(test::waitUntil([&] { return engine.applied > 0; }, 3000));
    // Measured from the first step, so the re-timing must not have come at once with any early
    // step.
    EXPECT_GE(clock.elapsed(), 340);
    // Leaves time for a second re-timing to show up, which the count below would catch.
    QTest::qWait(50);
    EXPECT_EQ(engine.applied, 1) << "three quick changes re-time the read once";
}

TEST_F(Rig, PausingAnnouncesOnlyWhileShownAndSeekable) {
    player->makePanel();
    player->setPlaybackState(true, false, true);  // hidden
    player->setPlaybackState(true, true, true);
    EXPECT_TRUE(announcer->announcements.isEmpty());
    // The last state was paused; bringUp changes it to playing before the panel is shown, so no
    // "Resumed" is announced for it.
    bringUp(true, false, true);
    player->setPlaybackState(true, true, true);
    player->setPlaybackState(true, false, false);  // cannot seek
    player->setPlaybackState(true, true, true);
    player->setPlaybackState(true, false, true);
    // Pausing gives the first announcement, the resume without seeking gives none, and the next
    // pause and resume give the other two.
    ASSERT_EQ(announcer->announcements.size(), 3);
    EXPECT_EQ(announcer->announcements[0].text, QStringLiteral("Paused"));
    EXPECT_EQ(announcer->announcements[2].text, QStringLiteral("Resumed"));
    EXPECT_EQ(announcer->announcements[0].priority, announce::Priority::medium);
}

TEST_F(Rig, TheProgressPollRunsExactlyWhileShownAndPlaying) {
    engine.progress = 0.25;
    bringUp(true, false, true);
    EXPECT_TRUE(player->isProgressTimerRunning());
    engine.progress = 0.5;
    // 0.5 passes through unchanged and is exact in binary, so comparing with == is sound.
    ASSERT_TRUE(test::waitUntil([&] { return player->model().progress() == 0.5; }, 2000));
    player->setPlaybackState(true, true, true);
    EXPECT_FALSE(player->isProgressTimerRunning());
    // Playing again first, so that hiding is the one reason left for the poll to stop.
    player->setPlaybackState(true, false, true);
    player->hide();
    EXPECT_FALSE(player->isProgressTimerRunning());
}

TEST_F(Rig, HideThenShowKeepsThePanelUp) {
    bringUp();
    player->hide();
    // A panel on its way out must let clicks through at once, before it has disappeared.
    EXPECT_TRUE(player->panel()->ignoresMouseEvents());
    player->show();
    QElapsedTimer clock;
    clock.start();
    // Just runs the event loop for 400 ms, so its result is not needed. An end of the hide that
    // show had failed to call off would take the panel down in that time.
    test::waitUntil([&] { return clock.elapsed() > 400; });
    EXPECT_TRUE(player->panel()->isVisible());
    EXPECT_DOUBLE_EQ(player->panel()->windowOpacity(), 1.0);
    EXPECT_FALSE(player->panel()->ignoresMouseEvents());
}

TEST_F(Rig, ThePillMeasuresItsNaturalSizeAtEveryScale) {
    player->makePanel();
    player->model().setVoiceName(std::nullopt);
    player->setScale(1.0, false);
    QCoreApplication::processEvents();
    // At scale 2 the width is 2 × 292 + 1 = 585, because the 1 pt separator doesn't grow, and the
    // height is 2 × 66 = 132.
    EXPECT_EQ(pill()->size(), QSize(293, 66));
    EXPECT_FALSE(player->model().chipFrames.contains(PlayerChip::voice));
    player->setScale(2.0, false);
    EXPECT_EQ(pill()->size(), QSize(585, 132)) << "all but the separator's 1 pt doubles";
    EXPECT_EQ(pill()->separator()->width(), 1);
    // The pill has its new size as soon as the scale is set, while the panel around it may follow
    // later, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return player->panel()->size() == QSize(585, 132); }));
    EXPECT_EQ(player->background()->appliedCornerRadius(), 36);

    player->setScale(1.0, false);
    player->model().setVoiceName(QStringLiteral("A voice name far too long to fit in the chip"));
    EXPECT_TRUE(player->model().chipFrames.contains(PlayerChip::voice));
    ASSERT_TRUE(pill()->voiceNameText());
    EXPECT_LE(pill()->voiceNameText()->width(), 120);
    // 0x2026 is the ellipsis: a long name is shortened at its end to stay within 120 instead of
    // widening the pill.
    EXPECT_TRUE(pill()->voiceNameText()->shownText().endsWith(QChar(0x2026)));
}

TEST_F(Rig, TheButtonsFollowTheReadingStateAndDriveTheRead) {
    // With nothing being read, the play button stays on because it starts a read of the screen,
    // while the buttons that move within a read are off.
    bringUp(false, false, false);
    PlayerPillView* p = pill();
    EXPECT_TRUE(p->playPauseButton()->isEnabled());
    EXPECT_EQ(p->playPauseButton()->accessibleName(), QStringLiteral("Read full screen"));
    EXPECT_FALSE(p->restartButton()->isEnabled());
    // Reading without being able to seek means the sound isn't ready yet. Speed and close must
    // still work, so the user can adjust or give up the read meanwhile.
    player->setPlaybackState(true, false, false);  // preparing
    EXPECT_FALSE(p->playPauseButton()->isEnabled());
    EXPECT_FALSE(p->nextButton()->isEnabled());
    EXPECT_TRUE(p->speedChip()->isEnabled());
    EXPECT_TRUE(p->closeButton()->isEnabled());
    EXPECT_TRUE(p->progressLine()->isPreparing());
    player->setPlaybackState(true, false, true);
    EXPECT_EQ(p->playPauseButton()->accessibleName(), QStringLiteral("Pause"));

    for (PlayerButton* b : {p->restartButton(), p->previousButton(), p->playPauseButton(),
                            p->nextButton(), p->closeButton()})
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    // One entry for each button, in the order clicked; a button that fired twice or called its
    // neighbour's callback would break the list.
    EXPECT_EQ(engine.calls, (QStringList{"replay", "back", "playPause", "forward", "close"}));
}

TEST_F(Rig, TheSpeedChipOpensAndClosesThePopoverOnTheAnchorsSide) {
    bringUp();
    player->handleChip(PlayerChip::speed);
    ASSERT_TRUE(player->speedPopover());
    // A property that was never set would read as false too; the check for true further down
    // proves that the popover sets it.
    EXPECT_FALSE(player->speedPopover()->property("opensBelow").toBool())
        << "a player at the bottom opens it above the chip";
    ASSERT_TRUE(player->speedModel());
    // A change in the popover's model travels through the controller to the engine as a speech
    // rate.
    player->speedModel()->setMultiplier(2.0);
    EXPECT_FLOAT_EQ(engine.rate, avSpeechRate(2.0));
    player->handleChip(PlayerChip::speed);
    // Closing may take a moment, so the popover is polled for; by the time it is gone its model
    // must be gone as well.
    ASSERT_TRUE(test::waitUntil([&] { return !player->speedPopover(); }));
    EXPECT_FALSE(player->speedModel());

    player->placement().save(PlayerAnchor::topRight, screenframes::primaryScreen());
    // Saving alone doesn't move the player: the stored anchor has to be read back before the
    // popover can choose its side.
    player->restorePlacement(false);
    player->handleChip(PlayerChip::speed);
    ASSERT_TRUE(player->speedPopover());
    EXPECT_TRUE(player->speedPopover()->property("opensBelow").toBool());
    player->hide();
    ASSERT_TRUE(test::waitUntil([&] { return !player->speedPopover(); }));
}

// The press that closes an open popover or menu also stops the read when it lands on the ✕.
TEST_F(Rig, OneClickOnTheCloseButtonStopsWithAPopoverOrMenuOpen) {
    bringUp();
    PlayerButton* close = pill()->closeButton();
    // An open popup receives presses made elsewhere on the screen, so the click is sent to the
    // popup at the place of the ✕ in its coordinates. The point must lie outside the popup, or the
    // press would be an ordinary click in it. A failed assertion here leaves only the lambda, not
    // the test.
    const auto clickCloseThrough = [&](QWidget* popup) {
        const QPoint at = popup->mapFromGlobal(close->mapToGlobal(close->rect().center()));
        ASSERT_FALSE(popup->rect().contains(at));
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    };
    player->handleChip(PlayerChip::speed);
    ASSERT_TRUE(player->speedPopover());
    clickCloseThrough(player->speedPopover());
    ASSERT_TRUE(test::waitUntil([&] { return engine.calls.contains(QStringLiteral("close")); }));
    // The press both closes the popover and stops the read, but must not be delivered twice.
    EXPECT_EQ(engine.calls.count(QStringLiteral("close")), 1);
    ASSERT_TRUE(test::waitUntil([&] { return !player->speedPopover(); }));

    engine.calls.clear();
    bringUp();
    player->handleChip(PlayerChip::voice);
    // The voice menu must open without blocking, or handleChip would not return while it is up.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    menu->move(0, 0);  // clear of the ✕, whatever this screen's size
    clickCloseThrough(menu);
    EXPECT_TRUE(test::waitUntil([&] { return engine.calls.contains(QStringLiteral("close")); }));
}

TEST_F(Rig, TheMenusOfferVoicesSizesAndTheReadingPane) {
    auto before = player->voiceMenu();
    EXPECT_EQ(before->actions().size(), 3) << "header, separator, Settings… before any info";
    auto more = player->moreMenu();
    EXPECT_FALSE(more->actions()[0]->isChecked());
    EXPECT_FALSE(more->actions()[1]->isEnabled()) << "no canExportAudio installed";

    player->update(info());
    auto voices = player->voiceMenu();
    // The three fixed entries and the two voices, which stand between the header and the
    // separator.
    ASSERT_EQ(voices->actions().size(), 5);
    EXPECT_EQ(voices->actions()[1]->text(), QStringLiteral("Hila · On-device (free)"));
    EXPECT_TRUE(voices->actions()[1]->isChecked());
    voices->actions()[1]->trigger();  // choosing the engine already on still reports it
    voices->actions()[2]->trigger();
    // These are the engines' raw values, in the order the two entries were triggered; "apple" is
    // that of the on-device engine.
    EXPECT_EQ(engine.calls, (QStringList{"apple", "cloudBest"}));

    // Sets a scale and returns the text of the size marked in a newly built menu, or an empty
    // string if none is marked.
    const auto marked = [&](double scale) {
        player->setScale(scale, false);
        auto menu = player->moreMenu();
        QMenu* sizes = menu->actions()[2]->menu();
        for (QAction* a : sizes->actions())
            if (a->isChecked())
                return a->text();
        return QString();
    };
    EXPECT_EQ(marked(3.0), QStringLiteral("Large"));
    EXPECT_EQ(marked(0.7), QStringLiteral("Small"));
    // Scales that match no size exactly still mark one: 1.25 counts as Small and 1.85 as Medium.
    EXPECT_EQ(marked(1.25), QStringLiteral("Small"));
    EXPECT_EQ(marked(1.85), QStringLiteral("Medium"));
    Localization::shared().language = AppLanguage::hebrew;
    // The direction is taken when a menu is built, so the language change shows in the next menu.
    EXPECT_EQ(player->moreMenu()->layoutDirection(), Qt::RightToLeft);
}

TEST_F(Rig, ADraggedPlayerSnapsToTheNearestAnchorAndALaterLaunchRestoresIt) {
    bringUp();
    QScreen* screen = screenframes::primaryScreen();
    const QRect visible = screen->availableGeometry();
    PlayerDragView* drag = pill()->dragArea();
    // Press on the pill's padding, move near the top-left corner, release.
    const QPoint start = drag->mapToGlobal(QPoint(4, 4));
    // The events are made by hand with the same local point (4, 4) throughout; only the global
    // position changes, so the drag has to follow that one.
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(start), Qt::LeftButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(drag, &down);
    // Near the corner but not at the resting place, so ending 24 from both edges shows that the
    // player snapped rather than stayed where it was dropped.
    const QPoint target = visible.topLeft() + QPoint(60, 50);
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), QPointF(target), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(drag, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(target), Qt::LeftButton, {},
                   {});
    QCoreApplication::sendEvent(drag, &up);
    // The anchor is settled on release, while the panel may still be moving to it.
    EXPECT_EQ(player->anchor(), PlayerAnchor::topLeft);
    ASSERT_TRUE(test::waitUntil(
        [&] { return player->panel()->pos() == visible.topLeft() + QPoint(24, 24); }, 2000));

    // A new controller over the same defaults stands for the later launch; it must come up in the
    // saved corner with no wait.
    player.reset();
    make();
    bringUp();
    EXPECT_EQ(player->anchor(), PlayerAnchor::topLeft);
    EXPECT_EQ(player->panel()->pos(), visible.topLeft() + QPoint(24, 24));
}

TEST_F(Rig, AGrowingPillKeepsItsCornerAndPressesOutsideControlsReachTheDragView) {
    player->placement().save(PlayerAnchor::bottomLeft, screenframes::primaryScreen());
    bringUp();
    const QRect visible = screenframes::primaryScreen()->availableGeometry();
    const auto corner = [&] { return player->panel()->geometry().bottomLeft(); };
    // QRect's bottom is one less than top plus height. That holds for both rectangles, so the
    // difference cancels and the gap is exactly 24.
    const QPoint expected(visible.left() + 24, visible.bottom() - 24);
    EXPECT_EQ(corner(), expected);
    player->setScale(1.8, false);
    // The check runs as soon as the width passes 400, perhaps before the growth has ended, so the
    // corner has to hold on the way too.
    ASSERT_TRUE(test::waitUntil([&] { return player->panel()->width() > 400; }));
    EXPECT_EQ(corner(), expected);

    // The pill as a read first shows it, before any voice is known.
    player->model().setVoiceName(std::nullopt);
    player->setScale(1.0, false);
    QCoreApplication::processEvents();
    FloatingHostingView* host = player->hostingView();
    const int w = host->width(), maxY = host->height();
    // Scans 16 rows near the bottom edge at 30% of the width; with a height of 66 these are 55
    // down to 40. A widget covering any of them would take the press and the pill couldn't be
    // dragged from there.
    for (int y = maxY - 11; y >= maxY - 26; --y)
        EXPECT_TRUE(qobject_cast<PlayerDragView*>(host->childAt(int(0.3 * w), y))) << y;
    const QRectF chip = player->model().chipFrames.value(PlayerChip::speed);
    EXPECT_FALSE(qobject_cast<PlayerDragView*>(host->childAt(chip.center().toPoint())));
}

TEST(PlayerProgressLine, ReadsItsValueAndNeverShrinksBelowADot) {
    PlayerProgressLine line;
    line.setState(0.125, false, 4);
    // 12.5 is rounded up to 13.
    EXPECT_EQ(line.accessibilityValue(), QStringLiteral("13%"));
    line.setState(1.3, false, 4);
    // The spoken value is not limited to 100%, while the drawn fill stops at the track's full
    // width of 200.
    EXPECT_EQ(line.accessibilityValue(), QStringLiteral("130%"));
    EXPECT_EQ(line.fillWidth(200), 200);
    line.setState(0.0, false, 4);
    EXPECT_EQ(line.fillWidth(200), 4);
    line.setState(std::nullopt, false, 4);
    EXPECT_EQ(line.accessibilityValue(), QString());
    line.setState(0.4, true, 4);
    EXPECT_EQ(line.accessibilityValue(), QStringLiteral("40%")) << "preparing with a progress";
    // On a track 100 wide the sweep starts 30 before the left edge, and at 0.8 it is at 35,
    // halfway from there to 100.
    EXPECT_DOUBLE_EQ(PlayerProgressLine::sweepX(0, 100), -30);
    EXPECT_DOUBLE_EQ(PlayerProgressLine::sweepX(0.8, 100), 35);
}

TEST(PlayerButtonStyle, FillsFollowTheStateTable) {
    using Kind = PlayerButtonStyle::Kind;
    const PlayerButtonStyle icon{Kind::icon, false}, play{Kind::play, false}, lit{Kind::chip, true},
        chip{Kind::chip, false};
    // The third argument is whether the button is enabled; false wins over the other two.
    EXPECT_DOUBLE_EQ(icon.fill(false, true, false).alphaF(), 0.0) << "disabled never lights";
    // The primary colour (the label colour, itself partly see-through) at the table's opacity.
    const double primary = systemColor(SystemColor::label).current().alphaF();
    // The opacities multiply: with a label colour of alpha 0.85, 0.16 becomes 0.136. The tolerance
    // covers alpha stored in steps of 1/255.
    EXPECT_NEAR(icon.fill(true, true, true).alphaF(), 0.16 * primary, 0.005);
    EXPECT_NEAR(play.fill(false, true, true).alphaF(), 0.9, 0.01);
    EXPECT_NEAR(play.fill(true, false, true).alphaF(), 0.8, 0.01);
    // A lit chip keeps one fill whatever the first two arguments say.
    EXPECT_EQ(lit.fill(true, true, true), lit.fill(false, false, true));
    EXPECT_NEAR(chip.fill(false, false, true).alphaF(), 0.07 * primary, 0.005);
    EXPECT_NEAR(chip.fill(false, true, true).alphaF(), 0.12 * primary, 0.005);
}

// Hover and press move the fill along the quick curve, lighting along the standard one, and the
// progress fill's width along the standard one: each is on its way at first and arrives. Reduced
// motion keeps the button from shrinking and the fill's width from moving.
TEST(PlayerButton, StateChangesAnimateAndReducedMotionIsHonoured) {
    PlayerButton chip(PlayerButtonStyle::Kind::chip);
    chip.resize(60, 28);
    chip.show();
    const QColor resting = chip.drawnFill();
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    // Sent by hand, so the test doesn't depend on where the real pointer is.
    QCoreApplication::sendEvent(&chip, &enter);
    EXPECT_TRUE(chip.isAnimating()) << "hover jumped";
    // drawnFill is what is painted at this moment, currentFill where the animation is heading;
    // they agree once it has ended.
    EXPECT_EQ(chip.drawnFill(), resting) << "still at the start";
    ASSERT_TRUE(test::waitUntil([&] { return !chip.isAnimating(); }, 2000));
    EXPECT_EQ(chip.drawnFill(), chip.currentFill());

    chip.setLit(true);
    EXPECT_TRUE(chip.isAnimating()) << "lighting jumped";
    EXPECT_NE(chip.drawnForeground(), zrcolor::color(ZRColor::link));
    ASSERT_TRUE(test::waitUntil([&] { return !chip.isAnimating(); }, 2000));
    EXPECT_EQ(chip.drawnForeground(), zrcolor::color(ZRColor::link));
    EXPECT_EQ(chip.drawnFill(), chip.currentFill());

    PlayerButton icon(PlayerButtonStyle::Kind::icon);
    icon.resize(28, 28);
    icon.show();
    icon.setDown(true);
    // setDown changes the state without emitting pressed, so the signal that starts the animation
    // is emitted here.
    emit icon.pressed();
    EXPECT_TRUE(icon.isAnimating()) << "the press jumped";
    ASSERT_TRUE(test::waitUntil([&] { return !icon.isAnimating(); }, 2000));
    EXPECT_NEAR(icon.drawnScale(), 0.94, 1e-6);

    PlayerProgressLine line;
    line.resize(200, 8);
    line.show();
    line.setState(0.1, false, 4);
    // 0.1 of 200 is 20. With no earlier fraction there is nothing to move from; the next one, 0.6,
    // moves towards 120.
    EXPECT_DOUBLE_EQ(line.drawnFillWidth(200), 20) << "a read's first fraction is drawn at once";
    line.setState(0.6, false, 4);
    EXPECT_TRUE(line.isFillMoving());
    EXPECT_LT(line.drawnFillWidth(200), 120);
    ASSERT_TRUE(test::waitUntil([&] { return !line.isFillMoving(); }, 2000));
    EXPECT_DOUBLE_EQ(line.drawnFillWidth(200), 120);

    appearance::AppearanceState state;
    state.reduceMotion = true;
    // Comes last because it stays in force to the end of the test and would stop the animations
    // checked above.
    ScopedAppearance reduced(state);
    // The button is still held down, so without reduced motion this would be 0.94.
    EXPECT_EQ(icon.drawnScale(), 1.0) << "no shrink under reduced motion";
    line.setState(0.9, false, 4);
    EXPECT_FALSE(line.isFillMoving());
    EXPECT_DOUBLE_EQ(line.drawnFillWidth(200), 180);
}

namespace {

struct RenderCase {
    AppLanguage language;
    ZRColorVariant variant;
    const char* name;
};

}  // namespace

TEST_F(Rig, ThePillRendersInBothLanguagesAndAppearances) {
    const RenderCase cases[] = {{AppLanguage::english, ZRColorVariant::light, "en-light"},
                                {AppLanguage::english, ZRColorVariant::dark, "en-dark"},
                                {AppLanguage::hebrew, ZRColorVariant::light, "he-light"},
                                {AppLanguage::hebrew, ZRColorVariant::dark, "he-dark"}};
    QDir().mkpath(QStringLiteral(ZETO_RENDER_DIR));
    for (const RenderCase& c : cases) {
        Localization::shared().language = c.language;
        // Language and appearance are in place before the controller is made again, so each pill
        // is built under them and not switched later.
        ScopedAppearance appearance(c.variant);
        player.reset();
        make();
        player->update(info(
            TTSEngineKind::onDevice, defaultSpeechRate,
            c.language == AppLanguage::hebrew ? QStringLiteral("הילה") : QStringLiteral("Hila")));
        player->makePanel();
        player->setScale(1.0, false);
        player->setPlaybackState(true, false, true);
        player->model().setProgress(0.4);
        // Lets pending layout work finish before the panel is drawn; it is grabbed without ever
        // being shown.
        QCoreApplication::processEvents();
        QWidget* panel = player->panel();
        const QImage image = panel->grab().toImage();
        EXPECT_EQ(image.size(), pill()->size()) << c.name;
        EXPECT_EQ(pill()->height(), 66);
        // Something is drawn where the play button sits: the accent fill.
        const QPoint play = pill()->playPauseButton()->geometry().center();
        // 12 below the centre, to hit the button's fill and not the symbol in its middle.
        EXPECT_EQ(image.pixelColor(play + QPoint(0, 12)).rgb(),
                  zrcolor::color(ZRColor::accent).rgb())
            << c.name;
        EXPECT_EQ(pill()->playPauseButton()->geometry().x() < pill()->closeButton()->geometry().x(),
                  true)
            << "left to right in every language";
        // The pictures are kept for looking at; no assertion compares them.
        image.save(QStringLiteral(ZETO_RENDER_DIR "/pill-%1.png").arg(QString::fromLatin1(c.name)));
    }
}

TEST_F(Rig, TheSpeedPopoverAndAToastRenderInHebrew) {
    Localization::shared().language = AppLanguage::hebrew;
    QDir().mkpath(QStringLiteral(ZETO_RENDER_DIR));
    // Declared before the view that points to it, so it is destroyed after that view; the toast
    // below follows the same order.
    PlayerSpeedModel model(TTSEngineKind::cloudBest,
                           localizedString(QStringLiteral("Applies from the next read")), 1.5);
    PlayerSpeedPopoverView popover(&model);
    popover.adjustSize();
    EXPECT_TRUE(popover.speedControl());
    const QImage image = popover.grab().toImage();
    EXPECT_GT(image.width(), 200);
    image.save(QStringLiteral(ZETO_RENDER_DIR "/speed-popover-he.png"));

    StatusToastModel toast;
    toast.setMessage(localizedString(QStringLiteral("ZetoReader: reading")));
    toast.setKind(ZRStatusKind::success);
    StatusToastView view(&toast);
    view.adjustSize();
    EXPECT_LE(view.width(), 460);
    view.grab().save(QStringLiteral(ZETO_RENDER_DIR "/toast-he.png"));
}
