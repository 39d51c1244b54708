/*
 * Speaks mixed English and Hebrew through a real sound server and measures how loud the result is,
 * so it needs the test desktop. The order matters: recording runs before the engine speaks, goes
 * on a little after the finish, and ends when the peak is taken.
 */
#include "speech/AppleTTSEngine.h"

#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cmath>

namespace zeto {
namespace {

// Records the null sink's monitor of the test desktop's PulseAudio as mono 16-bit samples.
class MonitorRecorder {
public:
    bool start() {
        process_.start(
            QStringLiteral("parec"),
            {QStringLiteral("--device=nullsink.monitor"), QStringLiteral("--latency-msec=20"),
             QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
             QStringLiteral("--channels=1"), QStringLiteral("--rate=22050")});
        if (!process_.waitForStarted(5000))
            return false;
        // Recording has begun once the first samples arrive.
        return test::waitUntil([&] { return read() > 0; }, 5000);
    }
    // Returns the total number of bytes so far, not the newly read ones, so callers compare
    // totals.
    qint64 read() {
        data_ += process_.readAllStandardOutput();
        return data_.size();
    }
    // Ends the recording and collects what is left in the pipe, so it is called once, as the last
    // step.
    double peakDbfs() {
        read();
        process_.terminate();
        process_.waitForFinished(5000);
        data_ += process_.readAllStandardOutput();
        const auto* samples = reinterpret_cast<const qint16*>(data_.constData());
        const qsizetype count = data_.size() / 2;
        // RMS over 50 ms windows; the loudest window tells whether speech was heard.
        double loudest = 0;
        // At 22050 Hz, 1102 samples last about 50 ms. A tail shorter than a window is ignored.
        for (qsizetype start = 0; start + 1102 <= count; start += 1102) {
            double sum = 0;
            for (qsizetype i = start; i < start + 1102; ++i) sum += double(samples[i]) * samples[i];
            loudest = std::max(loudest, std::sqrt(sum / 1102) / 32768.0);
        }
        // An RMS of 0.01 of full scale gives -40 dB, the limit used below. Pure silence skips the
        // logarithm of zero and yields minus infinity.
        return loudest > 0 ? 20 * std::log10(loudest) : -INFINITY;
    }

private:
    QProcess process_;
    QByteArray data_;
};

TEST(SoundServerSpeech, MixedTextIsHeardOnTheNullSinkMonitor) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ZETO_TEST_PULSE"))
        << "the test desktop has no PulseAudio";
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start());
    AppleTTSEngine engine(makeSpeechSynthesizer(AudioOutputKind::soundServer));
    int words = 0;
    bool finished = false;
    engine.onWordBoundary = [&](TextRange, double) { ++words; };
    engine.onFinish = [&] { finished = true; };
    engine.speak(QStringLiteral("Hello world שלום עולם"), std::nullopt, 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return finished; }, 30000));
    EXPECT_EQ(words, 4);
    // A byte count: at 2 bytes a sample, 0.3 s is 22050 * 2 * 3 / 10 = 13230 bytes more.
    const qint64 atFinish = recorder.read();
    // The monitor trails the sink by its latency: take a further 0.3 s.
    test::waitUntil([&] { return recorder.read() > atFinish + 22050 * 2 * 3 / 10; }, 5000);
    const double peak = recorder.peakDbfs();
    RecordProperty("peakDbfs", std::to_string(peak));
    EXPECT_GT(peak, -40.0);
}

}  // namespace
}  // namespace zeto
