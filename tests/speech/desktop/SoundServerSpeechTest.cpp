#include "speech/AudioWarmup.h"
#include "speech/OnDeviceTTSEngine.h"

#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeto {
namespace {

// Records the null sink's monitor of the test desktop's PulseAudio as mono 16-bit samples.
class MonitorRecorder {
public:
    bool start() {
        // The monitor of the sink this process plays on (the desktop tests have one of their own).
        const QString sink = qEnvironmentVariable("PULSE_SINK", QStringLiteral("nullsink"));
        process_.start(
            QStringLiteral("parec"),
            {QStringLiteral("--device=%1.monitor").arg(sink), QStringLiteral("--latency-msec=20"),
             QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
             QStringLiteral("--channels=1"), QStringLiteral("--rate=22050")});
        if (!process_.waitForStarted(5000))
            return false;
        // Recording has begun once the first samples arrive.
        return test::waitUntil([&] { return read() > 0; }, 5000);
    }
    qint64 read() {
        data_ += process_.readAllStandardOutput();
        return data_.size();
    }
    // Ends the recording a further 0.3 s on (the monitor trails the sink by its latency).
    void finish() {
        const qint64 now = read();
        test::waitUntil([&] { return read() > now + 22050 * 2 * 3 / 10; }, 5000);
        process_.terminate();
        process_.waitForFinished(5000);
        data_ += process_.readAllStandardOutput();
    }
    std::vector<float> samples() const {
        const auto* raw = reinterpret_cast<const qint16*>(data_.constData());
        std::vector<float> out(size_t(data_.size() / 2));
        for (size_t i = 0; i < out.size(); ++i) out[i] = raw[i] / 32768.0f;
        return out;
    }
    double peakDbfs() {
        read();
        process_.terminate();
        process_.waitForFinished(5000);
        data_ += process_.readAllStandardOutput();
        const auto* samples = reinterpret_cast<const qint16*>(data_.constData());
        const qsizetype count = data_.size() / 2;
        // RMS over 50 ms windows; the loudest window tells whether speech was heard.
        double loudest = 0;
        for (qsizetype start = 0; start + 1102 <= count; start += 1102) {
            double sum = 0;
            for (qsizetype i = start; i < start + 1102; ++i) sum += double(samples[i]) * samples[i];
            loudest = std::max(loudest, std::sqrt(sum / 1102) / 32768.0);
        }
        return loudest > 0 ? 20 * std::log10(loudest) : -INFINITY;
    }

private:
    QProcess process_;
    QByteArray data_;
};

double energy(const std::vector<float>& samples, qint64 from, qint64 count) {
    double sum = 0;
    for (qint64 i = std::max<qint64>(from, 0); i < from + count && i < qint64(samples.size()); ++i)
        sum += double(samples[size_t(i)]) * samples[size_t(i)];
    return sum;
}

// Normalised correlation of `reference` [from, from + count) with `recording` shifted by `lag`.
double correlation(const std::vector<float>& reference, const std::vector<float>& recording,
                   qint64 from, qint64 count, qint64 lag) {
    double both = 0;
    for (qint64 i = from; i < from + count; ++i) {
        const qint64 j = i + lag;
        if (j >= 0 && j < qint64(recording.size()))
            both += double(reference[size_t(i)]) * recording[size_t(j)];
    }
    const double norm =
        std::sqrt(energy(reference, from, count) * energy(recording, from + lag, count));
    return norm > 0 ? both / norm : 0;
}

// How the first word of a reference rendering stands in a recording of it.
struct FirstWordInRecording {
    qint64 lag = 0;
    // Of the loudness envelopes, from the word to the end.
    double correlation = 0;
    // Energy of the recording over that of the reference: the word's first 30 ms, the whole word,
    // everything from the word on.
    double onset = 0;
    double whole = 0;
    double rest = 0;
};

// Loudness over 5 ms windows, one every `hop` samples: it survives the sound server's resampling,
// which the samples themselves do not quite.
std::vector<float> envelope(const std::vector<float>& samples, int hop) {
    std::vector<float> out(samples.size() / size_t(hop));
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = float(std::sqrt(energy(samples, qint64(k) * hop, 110)));
    return out;
}

// Lines the reference up with the recording where their envelopes match best from the first word
// on, first in 5 ms steps over the whole recording, then in 1 ms steps around that, and compares
// the two there.
FirstWordInRecording findFirstWord(const std::vector<float>& reference, qint64 wordStart,
                                   qint64 wordEnd, const std::vector<float>& recording) {
    const auto bestLag = [&](int hop, qint64 from, qint64 to) {
        const std::vector<float> ref = envelope(reference, hop), rec = envelope(recording, hop);
        const qint64 first = wordStart / hop, count = qint64(ref.size()) - first;
        std::pair<qint64, double> best{0, -1};
        for (qint64 lag = std::max(from / hop, -first);
             lag <= to / hop && lag + first + count <= qint64(rec.size()); ++lag) {
            const double c = correlation(ref, rec, first, count, lag);
            if (c > best.second)
                best = {lag * hop, c};
        }
        return best;
    };
    const qint64 coarse = bestLag(110, -wordStart, qint64(recording.size())).first;
    const auto [near, matched] = bestLag(22, coarse - 220, coarse + 220);
    // Last the samples of the word, within a millisecond: further off, its pitch periods would
    // match too.
    qint64 lag = near;
    double best = -1;
    for (qint64 l = near - 22; l <= near + 22; ++l) {
        const double c = correlation(reference, recording, wordStart, wordEnd - wordStart, l);
        if (c > best) {
            best = c;
            lag = l;
        }
    }
    FirstWordInRecording found;
    found.lag = lag;
    found.correlation = matched;
    const qint64 onset = 22050 * 30 / 1000;
    found.onset = energy(recording, wordStart + lag, onset) / energy(reference, wordStart, onset);
    found.whole = energy(recording, wordStart + lag, wordEnd - wordStart) /
                  energy(reference, wordStart, wordEnd - wordStart);
    const qint64 rest = qint64(reference.size()) - wordStart;
    found.rest = energy(recording, wordStart + lag, rest) / energy(reference, wordStart, rest);
    return found;
}

// A read speaks while the warm-up keeps the output running; a voice preview speaks with none, on
// a stream opened at that moment. The primer gives the output no time to wake in either: the
// first word must still reach the sink whole, its onset not cut.
TEST(SoundServerSpeech, TheFirstWordIsHeardWholeWithOrWithoutAWarmup) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ZETO_TEST_PULSE"))
        << "the test desktop has no PulseAudio";
    const QString text = QStringLiteral("Bright morning light fills the quiet room.");
    const std::optional<SpeechVoice> voice = speechVoiceForLanguage(QStringLiteral("en-US"));
    ASSERT_TRUE(voice);
    SpeechUtterance utterance;
    utterance.text = text;
    utterance.voiceIdentifier = voice->identifier;
    // The first rendering after a voice loads runs a little longer than the later ones, which the
    // read is: the second is the reference.
    ASSERT_TRUE(renderSpeech(utterance));
    const std::optional<SpeechRendering> rendering = renderSpeech(utterance);
    ASSERT_TRUE(rendering && rendering->words.size() >= 2);
    const std::vector<float>& reference = rendering->audio->channels.front();
    // The word's sound begins where its event says or, when espeak-ng marks it early, at the
    // first sample that is not silent.
    qint64 wordStart = rendering->words[0].sample;
    const qint64 wordEnd = rendering->words[1].sample;
    while (wordStart < wordEnd && std::abs(reference[size_t(wordStart)]) < 0.01f) ++wordStart;
    ASSERT_LT(wordStart + 22050 * 30 / 1000, wordEnd);

    for (const bool warm : {true, false}) {
        SCOPED_TRACE(warm ? "with the warm-up" : "without a warm-up");
        AudioWarmup warmup(AudioOutputKind::soundServer);
        if (warm) {
            warmup.playFromStart();
            ASSERT_TRUE(warmup.isPlaying());
        }
        MonitorRecorder recorder;
        ASSERT_TRUE(recorder.start());
        // A stretch of silence first, so that the recording holds all that was played.
        ASSERT_TRUE(test::waitUntil([&] { return recorder.read() >= 22050 * 2 * 3 / 10; }, 5000));
        OnDeviceTTSEngine engine(makeSpeechSynthesizer(AudioOutputKind::soundServer));
        bool finished = false;
        engine.onFinish = [&] { finished = true; };
        engine.speak(text, std::nullopt, utterance.rate);
        ASSERT_TRUE(test::waitUntil([&] { return finished; }, 30000));
        recorder.finish();
        warmup.pause();

        const FirstWordInRecording found =
            findFirstWord(reference, wordStart, wordEnd, recorder.samples());
        const std::string suffix = warm ? "Warm" : "Cold";
        RecordProperty("correlation" + suffix, std::to_string(found.correlation));
        RecordProperty("onsetEnergy" + suffix, std::to_string(found.onset));
        RecordProperty("wordEnergy" + suffix, std::to_string(found.whole));
        RecordProperty("utteranceEnergy" + suffix, std::to_string(found.rest));
        EXPECT_GT(found.correlation, 0.9) << "the recording does not hold the read";
        EXPECT_GT(found.onset, 0.85) << "the first word's onset is cut";
        EXPECT_LT(found.onset, 1.15);
        EXPECT_GT(found.whole, 0.9) << "part of the first word is missing";
        EXPECT_GT(found.rest, 0.9) << "part of the read is missing";
    }
}

TEST(SoundServerSpeech, MixedTextIsHeardOnTheNullSinkMonitor) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ZETO_TEST_PULSE"))
        << "the test desktop has no PulseAudio";
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start());
    OnDeviceTTSEngine engine(makeSpeechSynthesizer(AudioOutputKind::soundServer));
    int words = 0;
    bool finished = false;
    engine.onWordBoundary = [&](TextRange, double) { ++words; };
    engine.onFinish = [&] { finished = true; };
    engine.speak(QStringLiteral("Hello world שלום עולם"), std::nullopt, 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return finished; }, 30000));
    EXPECT_EQ(words, 4);
    const qint64 atFinish = recorder.read();
    // The monitor trails the sink by its latency: take a further 0.3 s.
    test::waitUntil([&] { return recorder.read() > atFinish + 22050 * 2 * 3 / 10; }, 5000);
    const double peak = recorder.peakDbfs();
    RecordProperty("peakDbfs", std::to_string(peak));
    EXPECT_GT(peak, -40.0);
}

}  // namespace
}  // namespace zeto
