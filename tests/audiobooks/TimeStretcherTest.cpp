/*
 * These tests check that TimeStretcher changes how long a tone lasts but not its pitch. Most use
 * process(), which stretches a list of buffers and returns one; one test drives the streaming
 * form, where schedule() takes input, a callback receives the blocks and finish() brings out the
 * tail. Lengths are measured on the audible part, with separate limits for the silence around it.
 */
#include "audiobooks/TimeStretcher.h"

#include "audiobooks/AudioFixtures.h"

#include <gtest/gtest.h>

namespace zeto {
namespace {

constexpr int rate24k = 24000;

TEST(TimeStretcher, KeepsTheWholeToneAtEachSpeedWithItsPitch) {
    const PcmBufferPtr tone = test::sineTone(rate24k, 1.0, 440, 0.5);
    const double pitch = test::crossingsPerSecond(*tone);
    for (const float speed : {0.5f, 0.75f, 1.5f, 2.0f}) {
        SCOPED_TRACE(speed);
        const PcmBufferPtr out = TimeStretcher::process({tone}, speed);
        // One second at 0.5× should last 2 s, and at 2× half a second. The audible part may run
        // slightly over, and the whole buffer, with its silent tail, by less than 0.25 s.
        const double expected = 1.0 / speed;
        const double audible = test::audibleSeconds(*out);
        EXPECT_GE(audible, expected - 0.02);
        EXPECT_LE(audible, expected + 0.08);
        EXPECT_LT(double(out->frameLength()) / rate24k - expected, 0.25);
        EXPECT_NEAR(test::crossingsPerSecond(*out) / pitch, 1.0, 0.02);
    }
}

TEST(TimeStretcher, ConsecutiveBuffersStretchAsOneStream) {
    const double whole = test::audibleSeconds(
        *TimeStretcher::process({test::sineTone(rate24k, 1.0, 440, 0.5)}, 2.0f));
    // Half a second of 440 Hz is 220 whole cycles, so the second copy carries on the wave where
    // the first stops and the pair equals one unbroken tone.
    const PcmBufferPtr half = test::sineTone(rate24k, 0.5, 440, 0.5);
    EXPECT_NEAR(test::audibleSeconds(*TimeStretcher::process({half, half}, 2.0f)), whole, 0.03);
}

TEST(TimeStretcher, LeadingSilenceIsDroppedUpToHalfASecond) {
    // Puts one second of tone after the given silence: for 0.2 s the buffer has 28800 frames and
    // the tone starts at frame 4800.
    const auto withSilence = [](double silence) {
        auto buffer = PcmBuffer::make(AudioFormat{rate24k, 1}, qint64((silence + 1.0) * rate24k));
        const PcmBufferPtr tone = test::sineTone(rate24k, 1.0, 440, 0.5);
        std::copy(tone->channels[0].begin(), tone->channels[0].end(),
                  buffer->channels[0].begin() + qint64(silence * rate24k));
        return PcmBufferPtr(buffer);
    };
    // A short lead-in goes; the output starts with the tone.
    const PcmBufferPtr shortLead = TimeStretcher::process({withSilence(0.2)}, 1.5f);
    EXPECT_EQ(firstAudibleFrame(*shortLead), std::optional<qint64>(0));
    // Past the budget the output starts with the block that passes it, silent as it is.
    const PcmBufferPtr longLead = TimeStretcher::process({withSilence(2.0)}, 1.5f);
    ASSERT_TRUE(firstAudibleFrame(*longLead).has_value());
    // Two seconds of silence last 1.33 s at 1.5×. With at most half a second dropped, well over
    // 0.5 s must remain before the tone.
    EXPECT_GT(double(*firstAudibleFrame(*longLead)) / rate24k, 0.5);
}

TEST(TimeStretcher, TheFirstBufferWaitsForMoreAndTheTailStopsOnSilence) {
    // Declared before the stretcher because its callback appends here, during schedule() and again
    // during finish().
    QList<qint64> blocks;
    TimeStretcher stretcher(
        AudioFormat{rate24k, 1},
        [&](const PcmBuffer& block) { blocks.append(block.frameLength()); }, 2.0f);
    stretcher.schedule(*test::sineTone(rate24k, 1.0, 440));
    // The first buffer is held back even though it is a full second long; the second one releases
    // output.
    EXPECT_TRUE(blocks.isEmpty());
    stretcher.schedule(*test::sineTone(rate24k, 1.0, 440));
    EXPECT_FALSE(blocks.isEmpty());
    for (const qint64 frames : blocks) EXPECT_LE(frames, TimeStretcher::blockFrames);
    stretcher.finish();

    // Silence in: the tail drain ends after 50 ms of silent blocks.
    qint64 total = 0;
    TimeStretcher silent(
        AudioFormat{rate24k, 1}, [&](const PcmBuffer& block) { total += block.frameLength(); },
        1.5f);
    silent.schedule(*PcmBuffer::make(AudioFormat{rate24k, 1}, rate24k));
    silent.finish();
    // One second of silence at 1.5× is 0.667 s, so at most 0.767 s may come out, tail included.
    EXPECT_LE(double(total) / rate24k, 1.0 / 1.5 + 0.1);
}

TEST(TimeStretcher, NothingToStretchIsAnError) {
    // The format can only come from the buffers, so an empty list leaves nothing to work with.
    EXPECT_THROW(TimeStretcher::process({}, 1.5f), std::exception);
    // The tone is 0.01 × 24000 = 240 frames long, so a tail starting at frame 240 is empty and
    // comes back as null.
    EXPECT_EQ(bufferTail(*test::sineTone(rate24k, 0.01, 440), 240), nullptr);
    EXPECT_EQ(firstAudibleFrame(*PcmBuffer::make(AudioFormat{rate24k, 1}, 100)), std::nullopt);
}

}  // namespace
}  // namespace zeto
