#include "platform/audio/AudioPlayerNode.h"

#include "support/PrivateSoundServer.h"
#include "support/ScopedLogSink.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocalServer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <future>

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

TEST(AudioOutput, ANewlyOpenedOutputWritesNoFillerBeforeItsFirstFrames) {
    for (const AudioOutputKind kind : {AudioOutputKind::clockedNull, AudioOutputKind::automatic}) {
        SCOPED_TRACE(int(kind));
        AudioPlayerNode node(kind);
        ASSERT_TRUE(node.start(AudioFormat{24000, 1}));
        node.play();
        // A mark at the front passes once the output has asked for a block with nothing
        // scheduled.
        std::atomic<bool> asked = false;
        node.scheduleMark([&] { asked = true; });
        ASSERT_TRUE(test::waitUntil([&] { return asked.load(); }, 5000));
        EXPECT_FALSE(node.fillerBeforeFirstFrame().has_value());

        auto tone = PcmBuffer::make(AudioFormat{24000, 1}, 2400);
        for (float& sample : tone->channels[0]) sample = 0.5f;
        std::atomic<bool> played = false;
        node.scheduleBuffer(tone, [&] { played = true; });
        ASSERT_TRUE(test::waitUntil([&] { return played.load(); }, 5000));
        EXPECT_EQ(node.fillerBeforeFirstFrame(), 0);
        EXPECT_EQ(node.sampleTime(), 2400);
    }
}

TEST(AudioOutput, PlaybackOutlivesTheSoundServerGoingAway) {
    struct Case {
        const char* name;
        bool (*goAway)(test::PrivateSoundServer&);
        QString logged;
    };
    const Case cases[] = {
        {"killed", [](test::PrivateSoundServer& s) { return s.takeAway(), true; },
         QStringLiteral("PulseAudio went away")},
        {"frozen", [](test::PrivateSoundServer& s) { return s.freeze(); },
         QStringLiteral("PulseAudio stopped answering")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSoundServer server;
        ZETO_NEEDS(server.waitUntilUp(), "pulseaudio");
        server.use();
        test::ScopedLogSink log;
        AudioPlayerNode node(AudioOutputKind::soundServer);
        // Should the node wait on a frozen server for ever, killing it lets the node go before
        // it is destroyed.
        const auto release = qScopeGuard([&] { server.takeAway(); });
        ASSERT_TRUE(node.start(AudioFormat{24000, 1}));
        std::atomic<bool> played = false, marked = false;
        node.scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 36000), [&] { played = true; });
        node.scheduleMark([&] { marked = true; });
        node.play();
        ASSERT_TRUE(test::waitUntil([&] { return node.sampleTime().value_or(0) > 4800; }, 10000));

        ASSERT_TRUE(c.goAway(server));
        QElapsedTimer clock;
        clock.start();
        // The clock carries the read to its end, at real-time rate (a frozen server first has
        // to keep silent too long): the position keeps moving, nothing scheduled is lost, the
        // marks still come, and the log says why there is no sound.
        ASSERT_TRUE(test::waitUntil([&] { return played.load() && marked.load(); }, 15000));
        EXPECT_GE(clock.elapsed(), 500);
        EXPECT_EQ(node.sampleTime(), 36000);
        EXPECT_TRUE(node.isRunning());
        EXPECT_GT(log.count(c.logged), 0);
        clock.restart();
        node.stopEngine();
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

TEST(AudioOutput, ASoundServerThatNeverAnswersCostsStartABoundedWait) {
    // It takes connections and never says a word, like a server frozen before it could answer.
    QTemporaryDir folder;
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(folder.filePath(QStringLiteral("native"))));
    PulseServerVariable variable("unix:" + silent.fullServerName().toLocal8Bit());
    struct Case {
        AudioOutputKind kind;
        bool started;
        QString output;
    };
    for (const Case& c : {Case{AudioOutputKind::automatic, true, QStringLiteral("null")},
                          Case{AudioOutputKind::soundServer, false, QString()}}) {
        SCOPED_TRACE(int(c.kind));
        test::ScopedLogSink log;
        AudioPlayerNode node(c.kind);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(node.start(AudioFormat{24000, 1}), c.started);
        EXPECT_LT(clock.elapsed(), 6000);
        EXPECT_EQ(node.outputName(), c.output);
        EXPECT_GT(log.count(QStringLiteral("did not answer")), 0);
    }
}

TEST(AudioOutput, StopPauseAndTeardownEndPromptlyWhileTheSoundServerIsFrozen) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<AudioPlayerNode>&)> act;
    };
    const Case cases[] = {
        {"stop", [](auto& node) { node->stop(), node->stopEngine(); }},
        {"pause", [](auto& node) { node->pause(), node->stopEngine(); }},
        {"teardown", [](auto& node) { node.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateSoundServer server;
        ZETO_NEEDS(server.waitUntilUp(), "pulseaudio");
        server.use();
        auto node = std::make_unique<AudioPlayerNode>(AudioOutputKind::soundServer);
        ASSERT_TRUE(node->start(AudioFormat{24000, 1}));
        node->scheduleBuffer(PcmBuffer::make(AudioFormat{24000, 1}, 240000));
        node->play();
        ASSERT_TRUE(test::waitUntil([&] { return node->sampleTime().value_or(0) > 4800; }, 10000));
        ASSERT_TRUE(server.freeze());

        // The audio thread now waits on a server that will not answer. The caller must not wait
        // with it: well inside the time after which playback gives up on the server.
        auto acted = std::async(std::launch::async, [&] { c.act(node); });
        const bool prompt =
            acted.wait_for(std::chrono::milliseconds(1000)) == std::future_status::ready;
        EXPECT_TRUE(prompt);
        if (!prompt) {
            // A dead server releases whatever still waits on it.
            server.takeAway();
            acted.wait();
        }
        if (node) {
            EXPECT_FALSE(node->isRunning());
        }
    }
}

}  // namespace
}  // namespace zeto
