/*
 * Checks when the floating player should be on screen. follow() is fed the reading state, reports
 * the edge between two calls and, when a read ends, may start the auto-hide timer; the timer's
 * timeout or dismiss() marks the player dismissed, and wantsShown() combines that mark with the
 * mode, the reading state and the screen recording flag. Because edges come from remembered state,
 * the order of follow() calls matters, and each scenario starts with its own PlayerVisibility.
 */
#include "player/PlayerVisibility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// Starts from the defaults and sets just the two fields under test, so the remaining settings stay
// at their normal values.
AppSettings playerSettings(PlaybackControlsMode mode, bool autoHide) {
    AppSettings settings = AppSettings::defaults();
    settings.playbackControls = mode;
    settings.playbackControlsAutoHide = autoHide;
    return settings;
}

TEST(PlayerVisibility, EachModeShowsThePlayerWhenItSays) {
    struct Case {
        PlaybackControlsMode mode;
        bool reading, dismissed, screenRecording, shown;
    };
    using M = PlaybackControlsMode;
    // In whileReading mode only the read counts: the third row is shown although dismissed and
    // without screen recording. In always mode the read does not count, but a dismissal or missing
    // screen recording hides the player. Off hides it even during a read.
    for (const Case& c :
         {Case{M::whileReading, true, false, true, true},
          Case{M::whileReading, false, false, true, false},
          Case{M::whileReading, true, true, false, true}, Case{M::always, false, false, true, true},
          Case{M::always, true, true, true, false}, Case{M::always, true, false, false, false},
          Case{M::off, true, false, true, false}}) {
        SCOPED_TRACE(rawValue(c.mode).toStdString() + (c.reading ? " reading" : " idle") +
                     (c.dismissed ? " dismissed" : "") + (c.screenRecording ? "" : " no capture"));
        // A dismissal persists in the object, so a shared one would carry it into the following
        // rows.
        PlayerVisibility visibility;
        if (c.dismissed)
            visibility.dismiss();
        EXPECT_EQ(visibility.wantsShown(playerSettings(c.mode, true), c.reading, c.screenRecording),
                  c.shown);
    }
}

TEST(PlayerVisibility, AnAlwaysShownPlayerHidesFiveSecondsAfterTheReadUntilTheNextRead) {
    const AppSettings settings = playerSettings(PlaybackControlsMode::always, true);
    PlayerVisibility visibility;
    int hidden = 0;
    QObject::connect(&visibility, &PlayerVisibility::autoHidden, [&] { ++hidden; });
    // A new object counts as not reading, so a first call with false is no edge and must not start
    // the countdown.
    EXPECT_EQ(visibility.follow(false, settings), PlayerVisibility::ReadEdge::none);
    EXPECT_FALSE(visibility.isAutoHidePending()) << "no read has ended yet";
    EXPECT_EQ(visibility.follow(true, settings), PlayerVisibility::ReadEdge::began);
    EXPECT_EQ(visibility.follow(true, settings), PlayerVisibility::ReadEdge::none);
    EXPECT_EQ(visibility.follow(false, settings), PlayerVisibility::ReadEdge::ended);
    QTimer* timer = visibility.autoHideTimer();
    // Stops the test here if there is no timer, since the lines below dereference it.
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), PlayerVisibility::kAutoHideMs);
    EXPECT_EQ(PlayerVisibility::kAutoHideMs, 5000);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_TRUE(visibility.wantsShown(settings, false, true));

    // Restarting with 0 replaces the interval, so the test need not sit through the delay; the
    // real interval therefore had to be checked before this line. The timeout still arrives
    // through the event loop, hence the wait.
    timer->start(0);  // the five seconds are up
    ASSERT_TRUE(test::waitUntil([&] { return hidden == 1; }, 5000));
    EXPECT_TRUE(visibility.isDismissed());
    EXPECT_FALSE(visibility.isAutoHidePending());
    EXPECT_FALSE(visibility.wantsShown(settings, false, true));

    // The began edge clears the dismissal. Without that, a player hidden once would stay hidden in
    // always mode.
    EXPECT_EQ(visibility.follow(true, settings), PlayerVisibility::ReadEdge::began);
    EXPECT_FALSE(visibility.isDismissed()) << "the next read brings it back";
}

TEST(PlayerVisibility, TheAutoHideRunsOnlyWhenAskedForAndEndsWithANewReadOrAClose) {
    struct Case {
        PlaybackControlsMode mode;
        bool autoHide, pending;
    };
    // The countdown needs both always mode and the setting. In whileReading mode the end of the
    // read already hides the player, so there is nothing to count down.
    for (const Case& c : {Case{PlaybackControlsMode::always, true, true},
                          Case{PlaybackControlsMode::always, false, false},
                          Case{PlaybackControlsMode::whileReading, true, false}}) {
        PlayerVisibility visibility;
        const AppSettings settings = playerSettings(c.mode, c.autoHide);
        // Both calls are needed: the countdown hangs on the ended edge, which exists only after a
        // read has begun.
        visibility.follow(true, settings);
        visibility.follow(false, settings);
        EXPECT_EQ(visibility.isAutoHidePending(), c.pending);
    }

    const AppSettings settings = playerSettings(PlaybackControlsMode::always, true);
    PlayerVisibility visibility;
    int hidden = 0;
    QObject::connect(&visibility, &PlayerVisibility::autoHidden, [&] { ++hidden; });
    visibility.follow(true, settings);
    visibility.follow(false, settings);
    // Starting to read during the countdown must cancel it, or the player would vanish in the
    // middle of the new read.
    visibility.follow(true, settings);
    EXPECT_FALSE(visibility.isAutoHidePending()) << "a new read";
    visibility.follow(false, settings);
    ASSERT_TRUE(visibility.isAutoHidePending());
    visibility.dismiss();
    EXPECT_FALSE(visibility.isAutoHidePending()) << "closed by the user";
    EXPECT_TRUE(visibility.isDismissed());
    // Delivers anything still queued, so the count also covers a late signal. A manual close must
    // not announce itself as autoHidden, and the cancelled countdown must not either.
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden, 0);
}

}  // namespace
}  // namespace zeto
