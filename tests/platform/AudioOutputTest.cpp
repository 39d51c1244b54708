#include "platform/audio/AudioPlayerNode.h"

#include "support/PrivateSoundServer.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>

namespace zeto {
namespace {

// PULSE_SERVER for one test, as it was before afterwards.
class PulseServerVariable {
public:
    explicit PulseServerVariable(const QByteArray& value) { qputenv("PULSE_SERVER", value); }
    ~PulseServerVariable() {
        if (saved_.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved_);
    }

private:
    QByteArray saved_ = qgetenv("PULSE_SERVER");
};

TEST(AudioOutput, WithoutASoundServerTheClockedNullOutputTakesOverAtOnce) {
    PulseServerVariable noServer("unix:/nonexistent/zeto-no-server");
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

TEST(AudioOutput, PlaybackOutlivesTheSoundServerGoingAway) {
    test::PrivateSoundServer server;
    ZETO_NEEDS(server.waitUntilUp(), "pulseaudio");
    server.use();
    AudioPlayerNode node(AudioOutputKind::soundServer);
    ASSERT_TRUE(node.start(AudioFormat{24000, 1}));
    std::atomic<bool> played = false, marked = false;
    node.scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 36000), [&] { played = true; });
    node.scheduleMark([&] { marked = true; });
    node.play();
    ASSERT_TRUE(test::waitUntil([&] { return node.sampleTime().value_or(0) > 4800; }, 10000));

    server.takeAway();
    QElapsedTimer clock;
    clock.start();
    // The clock carries the read to its end, at real-time rate: the position keeps moving and
    // the marks still come.
    ASSERT_TRUE(test::waitUntil([&] { return played.load() && marked.load(); }, 10000));
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(node.sampleTime(), 36000);
    EXPECT_TRUE(node.isRunning());
    node.stopEngine();
}

}  // namespace
}  // namespace zeto
