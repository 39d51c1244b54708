#include "platform/speech/linux/EspeakSpeechSynthesizer.h"
#include "platform/speech/linux/EspeakWorker.h"
#include "speech/OnDeviceTTSEngine.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zeto {
namespace {

struct Recorder {
    QList<TextRange> words;
    QList<double> times;
    int started = 0;
    int finished = 0;

    void attach(TTSEngine& engine) {
        engine.onWordBoundary = [this](TextRange range, double time) {
            words.append(range);
            times.append(time);
        };
        engine.onSpeechStarted = [this] { ++started; };
        engine.onFinish = [this] { ++finished; };
    }
};

const QString mixedText = QStringLiteral("Hello world שלום עולם");

class OnDeviceTTSEngineTest : public testing::Test {
protected:
    OnDeviceTTSEngine engine{makeSpeechSynthesizer(AudioOutputKind::clockedNull)};
    Recorder recorder;
    void SetUp() override { recorder.attach(engine); }
};

TEST_F(OnDeviceTTSEngineTest, SpeaksMixedTextWithWordRangesInOrderAndOneFinish) {
    engine.speak(mixedText, std::nullopt, SpeechSynthesizer::defaultSpeechRate);
    EXPECT_TRUE(engine.isSpeaking());
    ASSERT_TRUE(test::waitUntil([&] { return recorder.finished > 0; }, 30000));
    EXPECT_EQ(recorder.words, (QList<TextRange>{{0, 5}, {6, 5}, {12, 4}, {17, 4}}));
    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(recorder.finished, 1);
    for (int i = 1; i < recorder.times.size(); ++i)
        EXPECT_GT(recorder.times[i], recorder.times[i - 1]);
    EXPECT_TRUE(test::waitUntil([&] { return !engine.isSpeaking(); }, 5000));
}

TEST_F(OnDeviceTTSEngineTest, RunsAreOffsetByTheirGlobalOffsetAndStartOncePerRun) {
    // Hebrew with vowel points: ranges count UTF-16 units of the pointed text.
    const QString pointed = QStringLiteral(
        "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD");
    const QList<SpeechRun> runs{
        {QStringLiteral("Good \"morning\""), std::nullopt, 0, TextScript::latin},
        {pointed, VoiceID{QStringLiteral("no-such-voice")}, 15, TextScript::hebrew}};
    engine.speakRuns(runs, 0.7f);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.finished > 0; }, 30000));
    EXPECT_EQ(recorder.started, 2);
    EXPECT_EQ(recorder.finished, 1);
    ASSERT_GE(recorder.words.size(), 3);
    EXPECT_EQ(recorder.words.first(), (TextRange{0, 4}));
    EXPECT_EQ(recorder.words[1], (TextRange{6, 7}));
    EXPECT_EQ(recorder.words[2], (TextRange{15, 7}));
    EXPECT_EQ(recorder.words.last(), (TextRange{23, 6}));
}

TEST_F(OnDeviceTTSEngineTest, StopMidWayGivesNoFinishAndANewRequestFinishesOnce) {
    engine.speak(QStringLiteral("one two three four five six seven eight nine ten"), std::nullopt,
                 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return !recorder.words.isEmpty(); }, 30000));
    engine.stop();
    const int wordsAtStop = int(recorder.words.size());
    EXPECT_FALSE(engine.isSpeaking());

    engine.speak(QStringLiteral("alpha beta"), std::nullopt, 0.5f);
    engine.speak(QStringLiteral("gamma"), std::nullopt, 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.finished > 0; }, 30000));
    EXPECT_EQ(recorder.finished, 1);
    // Only the last request's word follows the stop.
    EXPECT_EQ(recorder.words.mid(wordsAtStop), (QList<TextRange>{{0, 5}}));
}

TEST_F(OnDeviceTTSEngineTest, PauseHoldsTheWordsAndResumeContinues) {
    engine.pause();
    EXPECT_FALSE(engine.isPaused());
    engine.resume();
    engine.speak(QStringLiteral("one two three four five six"), std::nullopt, 0.5f);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.words.size() >= 2; }, 30000));
    engine.pause();
    EXPECT_TRUE(engine.isPaused());
    EXPECT_TRUE(engine.isSpeaking());
    // Held for a while: no new word arrives (at most the word already under way).
    const int held = int(recorder.words.size()) + 1;
    EXPECT_FALSE(test::waitUntil([&] { return recorder.words.size() > held; }, 500));
    EXPECT_EQ(recorder.finished, 0);
    const int atResume = int(recorder.words.size());
    engine.resume();
    EXPECT_FALSE(engine.isPaused());
    ASSERT_TRUE(test::waitUntil([&] { return recorder.finished > 0; }, 30000));
    EXPECT_GT(recorder.words.size(), atResume);
    EXPECT_EQ(recorder.words.last(), (TextRange{24, 3}));
    // The words after the resume are at least the pause's length later than those before.
    EXPECT_GT(recorder.times[atResume] - recorder.times[atResume - 1], 0.4);
}

TEST_F(OnDeviceTTSEngineTest, SeekDeclinesAndSpeechGoesOnEmptyRunsChangeNothing) {
    engine.speak(QStringLiteral("one two three"), std::nullopt, 0.5f);
    engine.speakRuns({SpeechRun{QString(), std::nullopt, 0, TextScript::latin}}, 0.5f);
    EXPECT_FALSE(engine.seekToCharacter(4));
    engine.prewarm();
    ASSERT_TRUE(test::waitUntil([&] { return recorder.finished > 0; }, 30000));
    EXPECT_EQ(recorder.words, (QList<TextRange>{{0, 3}, {4, 3}, {8, 5}}));
}

// With no warm-up running (a voice preview, setup's "Try it now") the first word is not kept
// waiting: the silence played before its first audible sample is counted in frames of the
// schedule, so a slow machine's timing neither hides a delay nor fails the test. Each request
// counts anew, the second one also after a stop.
TEST(OnDeviceTTSEngineFirstSound, WithoutAWarmupTheFirstWordFollowsLittleSilence) {
    auto* synthesizer = new EspeakSpeechSynthesizer(AudioOutputKind::clockedNull);
    OnDeviceTTSEngine engine{std::unique_ptr<SpeechSynthesizer>(synthesizer)};
    const int rate = EspeakWorker::shared().sampleRate();
    ASSERT_GT(rate, 0);
    struct Case {
        QString text;
        TextScript script;
    };
    const Case cases[] = {{QStringLiteral("Hello there, this is the voice."), TextScript::latin},
                          {QStringLiteral("שלום, זה הקול."), TextScript::hebrew},
                          {QStringLiteral("  \n  Spaces first, then words."), TextScript::latin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        engine.speakRuns({SpeechRun{c.text, std::nullopt, 0, c.script}},
                         SpeechSynthesizer::defaultSpeechRate);
        ASSERT_TRUE(test::waitUntil(
            [&] { return synthesizer->framesBeforeFirstSound().has_value(); }, 30000));
        // 20 ms: espeak-ng's own breath before a word is cut, the primer adds nothing.
        EXPECT_LE(*synthesizer->framesBeforeFirstSound(), rate / 50);
        engine.stop();
        EXPECT_FALSE(synthesizer->framesBeforeFirstSound()) << "a stop starts the count anew";
    }
}

TEST(OnDeviceTTSEngineFirstSound, AnOutputOpenedForTheFirstWordWritesNothingAheadOfIt) {
    // Opened when the request comes, the output would otherwise write silence while the first
    // piece is made, and the word would be heard behind it. The shared worker is busy with
    // another's rendering first (tens of milliseconds), so the first piece is sure to come late.
    QString busyText;
    for (int i = 0; i < 10; ++i)
        busyText += QStringLiteral("The other rendering goes on for a little while longer. ");
    const QString texts[] = {QStringLiteral("Hello there, this is the voice."),
                             QStringLiteral("שלום, זה הקול.")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::atomic<bool> busyDone = false;
        EspeakJob busy;
        busy.text = busyText;
        busy.done = [&](bool) { busyDone = true; };
        EspeakWorker::shared().submit(std::move(busy));
        auto* synthesizer = new EspeakSpeechSynthesizer(AudioOutputKind::clockedNull);
        OnDeviceTTSEngine engine{std::unique_ptr<SpeechSynthesizer>(synthesizer)};
        engine.speak(text, std::nullopt, SpeechSynthesizer::defaultSpeechRate);
        ASSERT_TRUE(test::waitUntil(
            [&] { return synthesizer->outputFillerBeforeFirstFrame().has_value(); }, 30000));
        EXPECT_TRUE(busyDone);
        EXPECT_EQ(*synthesizer->outputFillerBeforeFirstFrame(), 0);
        ASSERT_TRUE(test::waitUntil([&] { return busyDone.load(); }, 30000));
    }
}

}  // namespace
}  // namespace zeto
