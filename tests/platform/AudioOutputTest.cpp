#include "platform/audio/AudioPlayerNode.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>

namespace zeto {
namespace {

TEST(AudioOutput, WithoutASoundServerTheClockedNullOutputTakesOverAtOnce) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/zeto-no-server");
    AudioPlayerNode node;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(node.start(AudioFormat{24000, 1}));
    // Well under a connection time-out, with room for a loaded machine.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(node.outputName(), QStringLiteral("null"));

    // It plays at real-time rate, not at once: a quarter second of audio takes a while to be
    // heard (less after a stall, when the output catches up).
    std::atomic<bool> played = false;
    node.scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 6000), [&] { played = true; });
    clock.restart();
    node.play();
    ASSERT_TRUE(test::waitUntil([&] { return played.load(); }, 5000));
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_EQ(node.sampleTime(), 6000);
}

TEST(AudioOutput, AStoppedNodeRestartsItsSampleTimeAndDropsItsCompletions) {
    AudioPlayerNode node(AudioOutputKind::clockedNull);
    ASSERT_TRUE(node.start(AudioFormat{24000, 1}));
    std::atomic<int> completions = 0;
    node.scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 24000), [&] { ++completions; });
    node.play();
    ASSERT_TRUE(test::waitUntil([&] { return node.sampleTime().value_or(0) > 2400; }, 5000));
    node.stop();
    EXPECT_FALSE(node.sampleTime().has_value());
    node.scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 2400), [&] { completions += 10; });
    node.play();
    ASSERT_TRUE(test::waitUntil([&] { return completions.load() == 10; }, 5000));
    EXPECT_EQ(node.sampleTime(), 2400);
}

}  // namespace
}  // namespace zeto
