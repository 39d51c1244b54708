/*
 * Plays generated tones and one MP3 file through the streaming player and follows the life of a
 * stream: start at a threshold, running dry, resuming, pausing and finishing. Audio goes in
 * through enqueue, and endOfInput says that no more will come, without which a drained player
 * counts as underrun and not as finished. The tests compare the play head with the number of
 * appended frames and count the callbacks. Playback takes real time, so they poll with waitUntil,
 * whose limit either bounds an expected event or is the time during which nothing may happen.
 */
#include "speech/StreamingAudioPlayer.h"

#include "platform/mp3/Mp3StreamDecoder.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <cmath>

namespace zeto {
namespace {

constexpr int sampleRate = 24000;

// A mono 440 Hz sine at a fifth of full scale. The length in frames is seconds times the sample
// rate, so 0.2 s gives 4800 frames.
PcmBufferPtr tone(double seconds) {
    auto buffer = PcmBuffer::make(AudioFormat{sampleRate, 1}, qint64(seconds * sampleRate));
    for (size_t i = 0; i < buffer->channels[0].size(); ++i)
        buffer->channels[0][i] = 0.2f * float(std::sin(2 * M_PI * 440.0 * double(i) / sampleRate));
    return buffer;
}

// Tallies the player's callbacks. The lambdas hold the address of this object, so it must not be
// moved or copied once attached; attach also replaces callbacks set earlier.
struct Counts {
    int started = 0;
    int finished = 0;
    void attach(StreamingAudioPlayer& player) {
        player.onStarted = [this] { ++started; };
        player.onFinished = [this] { ++finished; };
    }
};

class StreamingAudioPlayerTest : public testing::Test {
protected:
    StreamingAudioPlayer player{AudioOutputKind::clockedNull};
    Counts counts;
    void SetUp() override { counts.attach(player); }
};

TEST_F(StreamingAudioPlayerTest, StartsAtItsThresholdAndResumesAfterTheLargerOne) {
    // A buffer without frames is accepted but does not settle the stream's format; the first one
    // with audio does.
    ASSERT_TRUE(player.enqueue({PcmBufferPtr(PcmBuffer::make(AudioFormat{sampleRate, 1}, 0))}));
    EXPECT_FALSE(player.format().has_value());
    ASSERT_TRUE(player.enqueue({tone(0.2)}));
    EXPECT_FALSE(player.hasStarted());
    // Brings the queue from 0.2 s to 0.25 s, which is enough to start.
    ASSERT_TRUE(player.enqueue({tone(0.05)}));
    EXPECT_TRUE(player.hasStarted());
    EXPECT_EQ(counts.started, 1);

    ASSERT_TRUE(test::waitUntil([&] { return player.underrun(); }, 5000));
    EXPECT_EQ(player.currentFrame(), player.appendedFrames());
    // After running dry the player wants more than at the start: 0.4 s leaves it waiting, and 0.5
    // s in all gets it going again.
    ASSERT_TRUE(player.enqueue({tone(0.4)}));
    EXPECT_TRUE(player.underrun());
    ASSERT_TRUE(player.enqueue({tone(0.1)}));
    EXPECT_FALSE(player.underrun());

    player.endOfInput();
    // Said twice on purpose: the second call must not bring a second finish, which the 300 ms
    // watch below would catch.
    player.endOfInput();
    ASSERT_TRUE(test::waitUntil([&] { return counts.finished > 0; }, 5000));
    EXPECT_EQ(player.currentFrame(), player.appendedFrames());
    EXPECT_FALSE(test::waitUntil([&] { return counts.finished > 1; }, 300));
    EXPECT_EQ(counts.started, 1);
}

TEST_F(StreamingAudioPlayerTest,
       ShortAudioWaitsForTheEndOfInputAndAnUnderrunWithNothingLeftFinishes) {
    ASSERT_TRUE(player.enqueue({tone(0.1)}));
    EXPECT_FALSE(player.hasStarted());
    // 0.1 s is below the starting threshold, so only the end of input can release it; otherwise a
    // short text would never be heard.
    player.endOfInput();
    EXPECT_TRUE(player.hasStarted());
    ASSERT_TRUE(test::waitUntil([&] { return counts.finished == 1; }, 5000));

    player.reset();
    EXPECT_FALSE(player.format().has_value());
    ASSERT_TRUE(player.enqueue({tone(0.3)}));
    ASSERT_TRUE(test::waitUntil([&] { return player.underrun(); }, 5000));
    player.endOfInput();
    // No wait is needed: with everything played already, endOfInput reports the finish before it
    // returns. The count is two because reset leaves the test's own tally alone.
    EXPECT_EQ(counts.finished, 2);
}

TEST_F(StreamingAudioPlayerTest, PauseFreezesThePlayHeadAndRateTwoHalvesTheClockTime) {
    const auto playFor = [&](float rate) {
        player.reset();
        player.setRate(rate);
        // The tally runs on from one call to the next, so the wait looks for a rise over this
        // value.
        const int before = counts.finished;
        QElapsedTimer clock;
        player.onStarted = [&] { clock.start(); };
        EXPECT_TRUE(player.enqueue({tone(1.5)}));
        player.endOfInput();
        EXPECT_TRUE(test::waitUntil([&] { return counts.finished > before; }, 10000));
        return clock.elapsed() / 1000.0;
    };
    const double normal = playFor(1.0f);
    const double twice = playFor(2.0f);
    // Playback cannot outrun the clocked output and load only slows it: lower bounds, and rate two
    // clearly faster than one.
    EXPECT_GE(normal, 1.2);
    // At rate two, 1.5 s of tone take 0.75 s. The bound leaves a fifth of margin, as 1.2 does for
    // 1.5.
    EXPECT_GE(twice, 0.6);
    EXPECT_LT(twice, normal * 0.8);

    player.reset();
    player.setRate(1.0f);
    ASSERT_TRUE(player.enqueue({tone(2.0)}));
    // Waits until 4800 frames, or 0.2 s, have played, so that the pause meets a head that is
    // really moving.
    ASSERT_TRUE(test::waitUntil([&] { return player.currentFrame() > sampleRate / 5; }, 5000));
    player.pause();
    const qint64 frozen = player.currentFrame();
    EXPECT_FALSE(test::waitUntil([&] { return player.currentFrame() != frozen; }, 300));
    player.resume();
    EXPECT_TRUE(test::waitUntil([&] { return player.currentFrame() > frozen; }, 5000));
}

TEST_F(StreamingAudioPlayerTest, ChunkedMp3WithAStallPlaysToOneFinishWithTheHeadNeverGoingBack) {
    QFile file(test::fixture(QStringLiteral("speech-24k-mono.mp3")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    test::ScopedLogSink log;

    Mp3StreamDecoder decoder;
    qsizetype fed = 0;
    bool stalled = false;
    bool stallSeen = false;
    qint64 lastHead = 0;
    bool wentBack = false;
    bool beyondAppended = false;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        const qint64 head = player.currentFrame();
        // Gathered with |= over all ticks, so that one bad reading is still there when the checks
        // after the loop look at it.
        wentBack |= head < lastHead;
        beyondAppended |= head > player.appendedFrames();
        lastHead = head;
        // The download stalls at 40 % until the player has run dry.
        if (!stalled && fed >= bytes.size() * 2 / 5) {
            stalled = true;
        }
        // While stalled, a tick feeds nothing until the player reports an underrun. From then on
        // stallSeen lets every tick through, so there is just one stall.
        if (stalled && !stallSeen) {
            if (!player.underrun())
                return;
            stallSeen = true;
        }
        if (fed >= bytes.size())
            return;
        QList<PcmBufferPtr> buffers;
        // The 700-byte pieces take no account of MP3 frame borders, so the decoder has to carry a
        // cut frame over to the next call.
        decoder.decode(bytes.mid(fed, 700), buffers);
        fed += 700;
        // A failed assertion inside the lambda leaves this tick only; the test itself goes on
        // waiting.
        ASSERT_TRUE(player.enqueue(buffers));
        if (fed >= bytes.size()) {
            buffers.clear();
            // The decoder's remaining frames must be queued before endOfInput, or the player could
            // finish without them.
            decoder.flush(buffers);
            player.enqueue(buffers);
            player.endOfInput();
        }
    });
    feeder.start(20);
    ASSERT_TRUE(test::waitUntil([&] { return counts.finished > 0; }, 20000));
    feeder.stop();
    log.release();

    EXPECT_TRUE(stallSeen);
    // Exactly one, so the stream running out at its proper end is not logged as an underrun.
    EXPECT_EQ(log.count(QStringLiteral("Cloud audio underrun at")), 1);
    EXPECT_EQ(counts.started, 1);
    EXPECT_EQ(counts.finished, 1);
    EXPECT_FALSE(wentBack);
    EXPECT_FALSE(beyondAppended);
    EXPECT_EQ(player.currentFrame(), decoder.producedFrames());
    EXPECT_FALSE(test::waitUntil([&] { return counts.finished > 1; }, 1000));
}

TEST_F(StreamingAudioPlayerTest, AnOutputChangeWhilePausedReschedulesWithoutPlaying) {
    ASSERT_TRUE(player.enqueue({tone(1.0)}));
    ASSERT_TRUE(test::waitUntil([&] { return player.currentFrame() > sampleRate / 10; }, 5000));
    player.pause();
    const qint64 frozen = player.currentFrame();
    // Called directly, in place of a real change of output device. The head must stay where it was
    // and the node must stay silent until resume.
    player.handleConfigurationChange();
    EXPECT_FALSE(test::waitUntil([&] { return player.currentFrame() != frozen; }, 200));
    EXPECT_FALSE(player.node().isPlaying());
    player.resume();
    player.endOfInput();
    ASSERT_TRUE(test::waitUntil([&] { return counts.finished == 1; }, 5000));
}

TEST_F(StreamingAudioPlayerTest, AudioAtAnotherRateIsConvertedWithoutLosingFrames) {
    // The proxy's MP3 at 24 kHz, played on a 44.1 kHz output: one MP3 frame per buffer.
    ASSERT_TRUE(player.configure(AudioFormat{44100, 1}));
    const int buffers = 30;
    for (int i = 0; i < buffers; ++i) {
        auto frame = PcmBuffer::make(AudioFormat{sampleRate, 1}, 1152);
        ASSERT_TRUE(player.enqueue({PcmBufferPtr(frame)}));
    }
    // 30 buffers of 1152 frames are 34560 frames, or 63504 at 44.1 kHz. One buffer converts to
    // 2116.8 frames, so rounding each down would lose 24 in all, far beyond the tolerance of 2.
    // The fraction has to carry over between buffers.
    EXPECT_NEAR(double(player.appendedFrames()), buffers * 1152 * 44100.0 / sampleRate, 2.0);
    player.endOfInput();
    ASSERT_TRUE(test::waitUntil([&] { return counts.finished == 1; }, 10000));
    EXPECT_EQ(player.currentFrame(), player.appendedFrames());
}

TEST_F(StreamingAudioPlayerTest, ABufferThatCannotBeConvertedIsReportedNotQueued) {
    ASSERT_TRUE(player.configure(AudioFormat{44100, 1}));
    ASSERT_TRUE(player.enqueue({tone(0.1)}));
    const qint64 before = player.appendedFrames();
    auto malformed = PcmBuffer::make(AudioFormat{sampleRate, 2}, 100);
    malformed->channels.pop_back();  // says two channels, carries one
    QString error;
    // The faulty buffer sits between two good ones, to show where enqueue stops: the total grows
    // by about 4410 frames, one tone, and not by 8820.
    EXPECT_FALSE(player.enqueue({tone(0.1), PcmBufferPtr(malformed), tone(0.1)}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The buffer before it stays queued; it and the one after it are not.
    EXPECT_NEAR(double(player.appendedFrames() - before), 0.1 * 44100, 2.0);
}

}  // namespace
}  // namespace zeto
