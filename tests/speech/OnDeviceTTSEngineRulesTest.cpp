/*
 * Runs the engine against a recording synthesizer, so the tests themselves play the part of the
 * speech output. A speak call leaves its utterances in the synthesizer's list; a test picks them
 * from there, raises delegate events for them in the order it wants, and calls settle() before it
 * looks at words, counts or errors. Without settle() the events would still be waiting in the
 * event loop.
 */
#include "platform/speech/fake/RecordingSpeechSynthesizer.h"
#include "speech/OnDeviceTTSEngine.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>

namespace zeto {
namespace {

class OnDeviceTTSEngineRules : public testing::Test {
protected:
    // The engine owns this object through the unique_ptr below; the raw pointer is only for
    // looking in. It has to be declared before the engine, whose initializer uses it.
    RecordingSpeechSynthesizer* synthesizer = new RecordingSpeechSynthesizer;
    OnDeviceTTSEngine engine{std::unique_ptr<SpeechSynthesizer>(synthesizer)};
    QList<TextRange> words;
    int started = 0;
    int finished = 0;

    void SetUp() override {
        engine.onWordBoundary = [this](TextRange range, double) { words.append(range); };
        engine.onSpeechStarted = [this] { ++started; };
        engine.onFinish = [this] { ++finished; };
    }
    // Delegate events are handled on the engine's thread once the event loop runs.
    void settle() { QCoreApplication::processEvents(); }
    // Dereferenced without a check: the engine must already have set itself up as the delegate.
    SpeechSynthesizerDelegate& events() { return *synthesizer->delegate; }
    // Speaks "one" and "two": the primer and the two utterances queued for them.
    std::array<SpeechUtterancePtr, 3> speakOneTwo() {
        // "two" has offset 4, the three letters of "one" plus a space, so its word ranges can be
        // told from those of the first run.
        engine.speakRuns({{QStringLiteral("one"), std::nullopt, 0, TextScript::latin},
                          {QStringLiteral("two"), std::nullopt, 4, TextScript::latin}},
                         0.5f);
        // The fixed indexes hold only when nothing was spoken earlier in the test.
        return {synthesizer->spoken[0], synthesizer->spoken[1], synthesizer->spoken[2]};
    }
};

TEST_F(OnDeviceTTSEngineRules, QueuesAPrimerThenEachRunWithItsVoiceAndTheClampedRate) {
    engine.speakRuns(
        {{QStringLiteral("say \"hi\""), std::nullopt, 0, TextScript::latin},
         {QString(), std::nullopt, 8, TextScript::latin},
         {QStringLiteral("שלום"), VoiceID{QStringLiteral("no-such-voice")}, 9, TextScript::hebrew},
         {QStringLiteral("mixed"), VoiceID{QStringLiteral("gmw/en-GB-x-rp")}, 14,
          TextScript::neutral}},
        1.7f);
    // Four runs give four utterances, the primer and three texts: the empty run at offset 8 is
    // left out.
    ASSERT_EQ(synthesizer->spoken.size(), 4);
    EXPECT_EQ(synthesizer->spoken[0]->text, QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(synthesizer->spoken[0]->preUtteranceDelay, 0.0) << "silence before the words";
    // Each quote becomes one space, so the text keeps its 8 characters and word ranges still fit
    // the original.
    EXPECT_EQ(synthesizer->spoken[1]->text, QStringLiteral("say  hi "));
    // With no voice given the script decides. The unknown voice of the Hebrew run falls back in
    // the same way, while the known one of the last run is kept.
    EXPECT_EQ(synthesizer->spoken[1]->voiceIdentifier, QStringLiteral("gmw/en-US"));
    EXPECT_FLOAT_EQ(synthesizer->spoken[1]->rate, SpeechSynthesizer::maximumSpeechRate);
    EXPECT_EQ(synthesizer->spoken[2]->voiceIdentifier, QStringLiteral("sem/he"));
    EXPECT_EQ(synthesizer->spoken[3]->voiceIdentifier, QStringLiteral("gmw/en-GB-x-rp"));

    engine.speak(QStringLiteral("slow"), std::nullopt, -3.0f);
    EXPECT_FLOAT_EQ(synthesizer->spoken.last()->rate, SpeechSynthesizer::minimumSpeechRate);
    EXPECT_EQ(synthesizer->spoken.last()->voiceIdentifier, QStringLiteral("gmw/en-US"));
}

TEST_F(OnDeviceTTSEngineRules, ThePrimerAndStaleRequestsReportNothing) {
    const auto [primer, first, second] = speakOneTwo();
    // A full set of primer events must leave no trace, or a start and a word would be reported
    // before any real text.
    events().didStart(primer);
    events().willSpeakRange(primer, 0, 1);
    events().didFinish(primer);
    settle();
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(words.isEmpty());

    events().didStart(first);
    events().willSpeakRange(first, 0, 3);
    events().didFinish(first);
    events().didStart(second);
    events().willSpeakRange(second, 0, 3);
    settle();
    EXPECT_EQ(started, 2);
    // The range {0, 3} inside the second run comes out as {4, 3}, moved by the run's offset.
    EXPECT_EQ(words, (QList<TextRange>{{0, 3}, {4, 3}}));
    // The first run has finished but the second has not, and only the last one ends the request.
    EXPECT_EQ(finished, 0);

    // A word reported before a stop but delivered after it is dropped, and so is the finish.
    events().willSpeakRange(second, 1, 1);
    engine.stop();
    events().didFinish(second);
    settle();
    EXPECT_EQ(words.size(), 2);
    EXPECT_EQ(finished, 0);

    engine.speak(QStringLiteral("again"), std::nullopt, 0.5f);
    const auto again = synthesizer->spoken.last();
    // The last but one utterance is the new request's primer; its finish must not count, so the
    // total is 1 and not 2.
    events().didFinish(synthesizer->spoken[synthesizer->spoken.size() - 2]);
    events().didFinish(again);
    settle();
    EXPECT_EQ(finished, 1);
}

TEST_F(OnDeviceTTSEngineRules, AFailedUtteranceEndsTheRequestWithAnError) {
    QStringList errors;
    engine.onError = [&](const QString& message) { errors << message; };
    const auto [primer, first, second] = speakOneTwo();
    events().didFinish(primer);
    events().didFail(first);
    // The cancel that follows the failure must add neither a second error nor a finish.
    events().didCancel(second);
    settle();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors.first().isEmpty());
    EXPECT_EQ(finished, 0);

    // A failure of a request already stopped is not the current request's error.
    engine.speak(QStringLiteral("again"), std::nullopt, 0.5f);
    const auto stale = synthesizer->spoken.last();
    engine.stop();
    events().didFail(stale);
    settle();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(OnDeviceTTSEngineRules, PauseAndResumeOnlyActWhenTheyMeanSomething) {
    engine.pause();
    EXPECT_FALSE(synthesizer->paused);
    engine.resume();
    engine.speak(QStringLiteral("word"), std::nullopt, 0.5f);
    engine.pause();
    EXPECT_TRUE(engine.isPaused());
    EXPECT_TRUE(synthesizer->paused);
    engine.resume();
    EXPECT_FALSE(engine.isPaused());
    EXPECT_FALSE(synthesizer->paused);
    const int stopsBefore = synthesizer->stops;
    // A request with nothing to say must not cut off the speech under way: no stop reaches the
    // synthesizer and "word" goes on.
    engine.speakRuns({{QString(), std::nullopt, 0, TextScript::latin}}, 0.5f);
    EXPECT_EQ(synthesizer->stops, stopsBefore);
    EXPECT_TRUE(engine.isSpeaking());
}

}  // namespace
}  // namespace zeto
