/*
 * These tests check speech rendering at two levels: how SpeechAudioRenderer turns text runs into
 * utterances, and how WAVSink stores the resulting buffers as 16-bit samples. The fixture tests
 * replace the synthesiser factory in the renderer's shared environment, render into a sink in a
 * temporary folder, then compare the sink's frame count with what the scripted synthesiser was
 * told and with what it recorded. Scripted buffers hold 2205 frames, 0.1 s at 22050 Hz, so
 * expected lengths are exact multiples of that. The plain tests use the environment as it stands,
 * and the last one speaks with the real on-device voice.
 */
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/WAVSink.h"

#include "audiobooks/AudioFixtures.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/fake/ScriptedSpeechBufferSynthesizer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeto {
namespace {

SpeechUtterance spoken(const QString& text) {
    SpeechUtterance utterance;
    utterance.text = text;
    return utterance;
}

using SpeechAudioRenderer::RenderError;

// The voice stays unset unless one is given, which leaves the choice of voice to the renderer and
// the run's script.
SpeechRun run(const QString& text, TextScript script = TextScript::latin,
              std::optional<QString> voice = std::nullopt) {
    SpeechRun r;
    r.text = text;
    r.script = script;
    if (voice)
        r.voice = VoiceID{*voice};
    return r;
}

// Swaps the renderers' synthesiser for a scripted one, with short limits, for one test.
class ScriptedRendering : public ::testing::Test {
protected:
    // The environment is saved before use() changes it; the other way round, TearDown would put
    // the scripted factory back.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        saved = SpeechAudioRenderer::environment();
        use({});
    }
    // The environment is shared by the whole process and the factory installed by use() holds a
    // pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { SpeechAudioRenderer::environment() = saved; }

    // Replaces the factory, and can be called again within a test to change the script. The script
    // is copied into the factory, while the count and the record belong to the fixture and add up
    // over each synthesiser made.
    void use(ScriptedSpeechBufferSynthesizer::Script script) {
        SpeechAudioRenderer::environment().makeSynthesizer = [this, script] {
            ++made;
            return std::make_unique<ScriptedSpeechBufferSynthesizer>(script, record);
        };
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    SpeechAudioRenderer::Environment saved;
    // Shared with the synthesisers, so what they were asked to speak can still be read after the
    // renderer has destroyed them.
    std::shared_ptr<SpeechBufferRecord> record = std::make_shared<SpeechBufferRecord>();
    int made = 0;
};

TEST_F(ScriptedRendering, ASynthesizerThatNeverFinishesTimesOutAndNothingLateIsWritten) {
    // Two buffers arrive, then no end does. Ignoring the stop request keeps the synthesis alive
    // past the time limit, with five more buffers to deliver once the render has given up.
    ScriptedSpeechBufferSynthesizer synthesizer(
        {.buffersPerUtterance = 2, .finishes = false, .ignoresStop = true, .lateBuffers = 5});
    WAVSink sink(path(QStringLiteral("hang.wav")));
    QElapsedTimer clock;
    clock.start();
    try {
        SpeechAudioRenderer::renderOne(spoken(QStringLiteral("words")), synthesizer, sink, 0.3);
        ADD_FAILURE() << "a render without an end returned";
    } catch (const RenderError& error) {
        EXPECT_EQ(error.kind(), RenderError::Kind::timedOut);
    }
    // The limit is 300 ms; the 10 ms of slack allows for timer rounding. A render that gave up at
    // once would fail here.
    EXPECT_GE(clock.elapsed(), 290);
    const qint64 frames = sink.framesWritten();
    // What arrived before the limit stays in the sink: two buffers of 2205 frames, 4410 in all.
    EXPECT_EQ(frames, 2 * 2205);
    // The runaway synthesis hands its buffers over now; the sink must not see them.
    ASSERT_TRUE(test::waitUntil([&] { return synthesizer.lateBuffersHandedOver() == 5; }));
    EXPECT_EQ(sink.framesWritten(), frames);
}

// A failure reported by the synthesiser has to end the render with its own kind of error. Waiting
// out the 5 s limit would give timedOut instead.
TEST_F(ScriptedRendering, AFailedSynthesisProducedNoAudio) {
    ScriptedSpeechBufferSynthesizer synthesizer({.fails = true});
    WAVSink sink(path(QStringLiteral("fail.wav")));
    try {
        SpeechAudioRenderer::renderOne(spoken(QStringLiteral("words")), synthesizer, sink, 5);
        ADD_FAILURE() << "a failed synthesis succeeded";
    } catch (const RenderError& error) {
        EXPECT_EQ(error.kind(), RenderError::Kind::producedNoAudio);
    }
}

TEST_F(ScriptedRendering, RunsAreSpokenInOrderWithTheirVoiceRateAndProgress) {
    WAVSink sink(path(QStringLiteral("runs.wav")));
    QList<double> progress;
    // The three runs cover ordinary text with curly quotes, a run with nothing but a Hebrew quote
    // mark, and a Hebrew run naming a voice that does not exist. The rate of 7 is out of range on
    // purpose.
    SpeechAudioRenderer::renderRuns(
        {run(QStringLiteral("Hello \u201Cthere\u201D")), run(QStringLiteral(" \u05F4 ")),
         run(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), TextScript::hebrew,
             QStringLiteral("no-such-voice"))},
        sink, 7.0f, [&](double f) { progress.append(f); });
    sink.close();
    // One synthesiser serves the whole call, not one per run.
    ASSERT_EQ(made, 1);
    // The quote-only run is left out; quote marks are not spoken.
    EXPECT_EQ(record->texts, (QList<QString>{QStringLiteral("Hello  there "),
                                             QStringLiteral("\u05E9\u05DC\u05D5\u05DD")}));
    // The requested rate of 7 is clamped to the maximum, for each utterance.
    EXPECT_EQ(record->rates, (QList<float>{SpeechSynthesizer::maximumSpeechRate,
                                           SpeechSynthesizer::maximumSpeechRate}));
    // An unknown voice falls back to the voice of the run's language.
    const auto hebrew = speechVoiceForLanguage(QStringLiteral("he-IL"));
    const auto english = speechVoiceForLanguage(QStringLiteral("en-US"));
    // Both pointers are read just below, so a system lacking either voice stops the test here.
    ASSERT_TRUE(hebrew && english);
    EXPECT_EQ(record->voices, (QList<QString>{english->identifier, hebrew->identifier}));
    // Progress counts the runs that are spoken: with two of the three left, each is worth a half.
    EXPECT_EQ(progress, (QList<double>{0.5, 1.0}));
    // Two utterances of three buffers each: 2 × 3 × 2205 = 13230 frames, or 0.6 s.
    EXPECT_EQ(sink.framesWritten(), 2 * 3 * 2205);

    // With nothing speakable the call returns normally, without making a synthesiser. The sink
    // creates its file at the first write, so none appears.
    WAVSink blank(path(QStringLiteral("blank.wav")));
    SpeechAudioRenderer::renderRuns({run(QStringLiteral("  \"\u201D ")), run(QStringLiteral("\n"))},
                                    blank, 0.5f);
    EXPECT_EQ(blank.framesWritten(), 0);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("blank.wav"))));
}

TEST(SpeechAudioRenderer, TimeLimitsGrowWithTheText) {
    // Ten letters get the 30 s floor and 200 letters get 60 s, so a short text still has time for
    // a slow start.
    EXPECT_DOUBLE_EQ(SpeechAudioRenderer::timeoutFor(QString(10, QLatin1Char('a'))), 30.0);
    EXPECT_DOUBLE_EQ(SpeechAudioRenderer::timeoutFor(QString(200, QLatin1Char('a'))), 60.0);
    // User-perceived characters: a letter with two points is one.
    EXPECT_DOUBLE_EQ(SpeechAudioRenderer::timeoutFor(
                         QString(200, QLatin1Char(' '))
                             .replace(QLatin1Char(' '), QStringLiteral("\u05E9\u05C1\u05B8"))),
                     60.0);
    // A rate below the range is raised to the minimum, the counterpart of the upper clamp tested
    // above.
    EXPECT_EQ(SpeechAudioRenderer::utteranceFor(run(QStringLiteral("x")), -1.0f).rate,
              SpeechSynthesizer::minimumSpeechRate);
}

TEST(WAVSink, TheFirstBufferFixesTheFormatAndLaterOnesAreConverted) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("mixed.wav"));
    WAVSink sink(file);
    // An empty first buffer opens the file in its format and counts nothing.
    sink.write(*PcmBuffer::make(AudioFormat{22050, 1}, 0));
    EXPECT_EQ(sink.target(), (AudioFormat{22050, 1}));
    EXPECT_EQ(sink.framesWritten(), 0);
    sink.write(*test::sineTone(22050, 0.5, 440));
    sink.write(*test::sineTone(24000, 0.5, 440));
    // Same rate as the tone before it but two channels, so it needs a converter of its own. The
    // mono tone after it goes back to the earlier format.
    auto stereo = PcmBuffer::make(AudioFormat{24000, 2}, 12000);
    sink.write(*stereo);
    sink.write(*test::sineTone(24000, 0.5, 440));
    // Three buffers differ from the target format, but they come in two formats, and a converter
    // is kept per format.
    EXPECT_EQ(sink.converterCount(), 2);
    sink.close();
    // Four pieces of 0.5 s at 22050 Hz make 44100 frames. The tolerance of 4 is for rounding in
    // the resampling.
    EXPECT_NEAR(double(sink.framesWritten()), 22050 * 2.0, 4);
    EXPECT_NEAR(test::ffprobeSeconds(file), 2.0, 0.01);
    const QByteArray bytes = test::readFile(file);
    // A 44-byte header, then two bytes for each mono frame. This also shows that close() left
    // nothing unwritten.
    EXPECT_EQ(bytes.size(), 44 + sink.framesWritten() * 2);
}

TEST(WAVSink, EachSampleIsRoundedToTheNearestStepHalvesAwayFromZero) {
    QList<float> values;
    // Every sample a 16-bit voice gives, each step's halfway points and their neighbours, and
    // values past full scale.
    for (int k = -32768; k <= 32767; ++k) {
        values << float(k) / 32768.0f;
        // Samples are scaled by 32767, so (k + 0.5) / 32767 lands halfway between two steps. The
        // floats just above and below it must fall to either side.
        const float half = (float(k) + 0.5f) / 32767.0f;
        values << half << std::nextafter(half, 2.0f) << std::nextafter(half, -2.0f);
    }
    values << 1.5f << -7.0f << std::numeric_limits<float>::infinity()
           << -std::numeric_limits<float>::infinity() << std::numeric_limits<float>::quiet_NaN();
    auto buffer = PcmBuffer::make(AudioFormat{22050, 1}, values.size());
    std::copy(values.begin(), values.end(), buffer->channels[0].begin());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("steps.wav"));
    WAVSink sink(file);
    sink.write(*buffer);
    sink.close();
    const QByteArray bytes = test::readFile(file);
    ASSERT_EQ(bytes.size(), 44 + 2 * values.size());
    int wrong = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // NaN is the one value that differs from itself, and it becomes silence. Clamping comes
        // before scaling, so 1.5 gives 32767 and −7 gives −32767; −32768 is not produced.
        const float v = values[i] == values[i] ? std::clamp(values[i], -1.0f, 1.0f) : 0.0f;
        // lround takes halves away from zero: 0.5 becomes 1 and −0.5 becomes −1. The product is
        // computed in float, since double precision could move a value off its halfway point.
        const auto expected = qint16(std::lround(v * 32767.0f));
        const auto written = qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i);
        // Counts each mismatch but describes just the first five, because a wrong rounding rule
        // could fail for tens of thousands of samples.
        if (written != expected && ++wrong <= 5)
            ADD_FAILURE() << "sample " << values[i] << ": " << written << " for " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(WAVSink, AnUnwritableFileFailsTheWrite) {
    WAVSink sink(QStringLiteral("/nonexistent-folder/x.wav"));
    // The sink is built outside the check: a bad path must not throw until the first write, when
    // the file is opened.
    EXPECT_THROW(sink.write(*test::sineTone(22050, 0.1, 440)), std::exception);
}

TEST(SpeechAudioRenderer, TheOnDeviceVoiceSpeaksIntoTheSink) {
    QTemporaryDir folder;
    WAVSink sink(folder.filePath(QStringLiteral("espeak.wav")));
    SpeechAudioRenderer::renderRuns(
        {run(QStringLiteral("Testing one two three.")),
         run(QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
             TextScript::hebrew)},
        sink, 0.5f);
    sink.close();
    ASSERT_TRUE(sink.target().has_value());
    // The length of real speech varies with the installed voice, so only a lower bound of one
    // second is checked, at the rate the first buffer gave the sink.
    EXPECT_GT(double(sink.framesWritten()) / sink.target()->sampleRate, 1.0);
}

}  // namespace
}  // namespace zeto
