/*
 * Checks the values the player model derives from its chapters, position and rate, when it signals
 * a change, and the two functions that turn seconds into clock text and spoken words. The cases
 * sit at the edges: equal starts, rounding, negative and non-finite input.
 */
#include "audiobooks/AudiobookPlayerModel.h"

#include "app/foundation/Localization.h"

#include <gtest/gtest.h>

#include <limits>

namespace zeto {
namespace {

// Varies just what the calculations depend on; the other constructor arguments stay fixed.
AudiobookPlayerModel model(QList<double> starts, double time, double duration = 6000,
                           double rate = 1.0) {
    return AudiobookPlayerModel(QStringLiteral("Book"), QImage(), std::move(starts), duration, time,
                                false, rate, true);
}

TEST(AudiobookPlayerModel, TheCurrentChapterIsTheLastStartedOne) {
    // A start equal to the time counts as begun, so 600 gives chapter 1 and 599.9 gives 0. Of two
    // equal starts the later wins. No chapters, or a time before the first start, gives 0.
    const struct {
        QList<double> starts;
        double time;
        int chapter;
    } cases[] = {
        {{}, 100, 0},
        {{0, 600, 1200}, 599.9, 0},
        {{0, 600, 1200}, 600, 1},
        {{0, 600, 1200}, 5000, 2},
        {{10, 20}, 5, 0},
        {{0, 0, 30}, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model(c.starts, c.time).currentChapterIndex(), c.chapter)
            << "at " << c.time << " of " << c.starts.size() << " chapters";
}

// With 600 s left, rate 2 gives 300. Rate 0.25 is counted as 0.5 and gives 1200. A time past the
// end gives 0, not a negative rest.
TEST(AudiobookPlayerModel, TimeLeftAtTheSpeedNeverDividesByLessThanHalf) {
    EXPECT_DOUBLE_EQ(model({}, 5400, 6000, 2.0).timeLeftAtRate(), 300);
    EXPECT_DOUBLE_EQ(model({}, 5400, 6000, 0.25).timeLeftAtRate(), 1200);
    EXPECT_DOUBLE_EQ(model({}, 7000, 6000, 1.0).timeLeftAtRate(), 0);
}

// The repeated setPlayback changes nothing and must stay silent, so four calls give three signals.
TEST(AudiobookPlayerModel, PublishedChangesAreSignalledOnlyWhenTheyChange) {
    AudiobookPlayerModel m = model({}, 0);
    int changes = 0;
    QObject::connect(&m, &AudiobookPlayerModel::changed, [&] { ++changes; });
    m.setPlayback(6000, 10, true);
    m.setPlayback(6000, 10, true);
    m.setRate(1.5);
    m.setShowsChapters(true);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(m.isPlaying());
}

// Seconds are rounded before they are split into units: 3599.5 becomes 3600 and reads 1:00:00, not
// 59:60.
TEST(PlaybackTimeText, ClockTexts) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},
        {-0.0, "00:00"},
        {59.4, "00:59"},
        {59.5, "01:00"},
        {425, "07:05"},
        {3599.4, "59:59"},
        {3599.5, "1:00:00"},
        {3725, "1:02:05"},
        {360000, "100:00:00"},
        {-1, "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playbackTimeText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    // Finite, but too large for an integer type, so some text is the whole demand.
    EXPECT_FALSE(playbackTimeText(1e300).isEmpty());
}

TEST(SpokenPlaybackTime, WordsInTheInterfaceLanguageWithoutZeroUnits) {
    // The language is shared by the process, so it is put back at the end for the tests that
    // follow.
    const AppLanguage saved = Localization::shared().language;
    Localization::shared().language = AppLanguage::english;
    EXPECT_EQ(spokenPlaybackTime(3725), QStringLiteral("1 hour, 2 minutes, 5 seconds"));
    EXPECT_EQ(spokenPlaybackTime(3600), QStringLiteral("1 hour"));
    EXPECT_EQ(spokenPlaybackTime(65), QStringLiteral("1 minute, 5 seconds"));
    EXPECT_EQ(spokenPlaybackTime(-3), spokenPlaybackTime(0));
    EXPECT_EQ(spokenPlaybackTime(std::numeric_limits<double>::quiet_NaN()), spokenPlaybackTime(0));
    Localization::shared().language = AppLanguage::hebrew;
    // Hebrew writes one and two as words and has a dual form for two hours, while 5 stays a digit.
    EXPECT_EQ(spokenPlaybackTime(3725), QStringLiteral(u"שעה אחת, שתי דקות, 5 שניות"));
    EXPECT_EQ(spokenPlaybackTime(7200), QStringLiteral(u"שעתיים"));
    Localization::shared().language = saved;
}

}  // namespace
}  // namespace zeto
