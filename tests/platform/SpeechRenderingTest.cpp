/*
 * Renders short texts to audio and checks their word ranges, their length at different rates and
 * their lead-in, then speaks through a live synthesiser whose delegates count or hold its calls.
 * Rendering hands its result straight back, while a spoken utterance reports through the delegate,
 * perhaps from another thread. The delegates therefore keep their state in atomics, and the tests
 * poll for it with a time limit.
 */
#include "platform/speech/SpeechSynthesizer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zeto {
namespace {

struct RenderCase {
    const char* name;
    QString text;
    QString voice;
    // Expected {location, length} pairs in spoken order. In "Hello world" they are {0, 5} and {6,
    // 5}: the space at 5 belongs to no word.
    QList<std::pair<int, int>> words;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case with it instead of
// dumping the object's bytes.
void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeechRenderingWords : public testing::TestWithParam<RenderCase> {};

// Word ranges count UTF-16 units of the text, whatever the synthesiser counts internally.
TEST_P(SpeechRenderingWords, AreUtf16RangesOfTheText) {
    SpeechUtterance utterance;
    utterance.text = GetParam().text;
    utterance.voiceIdentifier = GetParam().voice;
    const auto rendering = renderSpeech(utterance);
    ASSERT_TRUE(rendering.has_value());
    EXPECT_GT(rendering->audio->frameLength(), 0);
    QList<std::pair<int, int>> words;
    // Starting at -1 lets the first word begin at sample 0; equal samples pass as well, so two
    // words may share a start but none may go back.
    qint64 lastSample = -1;
    for (const auto& word : rendering->words) {
        words.append({word.location, word.length});
        EXPECT_GE(word.sample, lastSample);
        lastSample = word.sample;
    }
    EXPECT_EQ(words, GetParam().words);
}

// The pointed Hebrew word has four letters and three marks, so it is 7 units long and the next
// word starts at 8. Texts holding a NUL pass their length (3 + 1 + 3 + 1 + 5 = 13), since a
// zero-terminated read would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpeechRenderingWords,
    testing::Values(
        RenderCase{"mixedScripts",
                   QStringLiteral("Hello world שלום עולם"),
                   QStringLiteral("gmw/en-US"),
                   {{0, 5}, {6, 5}, {12, 4}, {17, 4}}},
        RenderCase{"pointedHebrew",
                   QStringLiteral("\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05D7\u05D1\u05E8"),
                   QStringLiteral("sem/he"),
                   {{0, 7}, {8, 3}}},
        // A scalar outside the BMP is two UTF-16 units: later words move by two.
        RenderCase{"astralBeforeWords",
                   QString::fromUcs4(U"\U0001D400 one two"),
                   QStringLiteral("gmw/en-US"),
                   {{0, 2}, {3, 3}, {7, 3}}},
        // A NUL or another control character is a space: speech goes on, offsets stay.
        RenderCase{"nulInside",
                   QString::fromUtf16(u"one\0two three", 13),
                   QStringLiteral("gmw/en-US"),
                   {{0, 3}, {4, 3}, {8, 5}}},
        RenderCase{"leadingNul",
                   QString::fromUtf16(u"\0one two", 8),
                   QStringLiteral("gmw/en-US"),
                   {{1, 3}, {5, 3}}},
        RenderCase{"otherControls",
                   QString::fromUtf16(u"one\x01two\x1bthree", 13),
                   QStringLiteral("gmw/en-US"),
                   {{0, 3}, {4, 3}, {8, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechRate, TheCurveGivesNormalAtTheDefaultAndItsEndsAtTheBounds) {
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::defaultSpeechRate), 1.0);
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::minimumSpeechRate), 0.5);
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::maximumSpeechRate),
                     3.94);
    // A rate above the maximum gives the same multiplier as the maximum itself.
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(7.0f), 3.94);

    // Faster rates give shorter audio.
    SpeechUtterance slow;
    slow.text = QStringLiteral("a sentence spoken at two speeds");
    slow.rate = 0.5f;
    // Copied from the slow utterance, so the rate is all that differs between the two renderings.
    SpeechUtterance fast = slow;
    fast.rate = 0.7f;
    const auto normal = renderSpeech(slow);
    const auto quick = renderSpeech(fast);
    ASSERT_TRUE(normal && quick);
    const double ratio = double(normal->audio->frameLength()) / double(quick->audio->frameLength());
    EXPECT_NEAR(ratio, 2.16, 0.5);
}

TEST(SpeechRendering, ANegativeLeadInIsNoLeadIn) {
    SpeechUtterance utterance;
    utterance.text = QStringLiteral("one");
    const auto plain = renderSpeech(utterance);
    // The allowance below is a tenth of a second in frames, 2205 at 22050 Hz for instance, so half
    // a second added or cut would fail.
    utterance.preUtteranceDelay = -0.5;
    const auto negative = renderSpeech(utterance);
    ASSERT_TRUE(plain && negative);
    // espeak-ng's output varies by a few milliseconds between runs; a lead-in would be seconds.
    EXPECT_NEAR(double(negative->audio->frameLength()), double(plain->audio->frameLength()),
                0.1 * negative->audio->format.sampleRate);
}

// Holds its first call until the delegate is cleared, or for a short while when clearing waits.
class HoldingDelegate : public SpeechSynthesizerDelegate {
public:
    // Set by the first call and also its latch: later calls find it true and return without
    // waiting.
    std::atomic<bool> inside = false;
    // Set as the held call's last step, so once it is true the call has nothing left to wait for.
    std::atomic<bool> left = false;
    std::atomic<bool> clearing = false;
    // Set only after setDelegate has returned and left has been read.
    std::atomic<bool> cleared = false;

    void didStart(const SpeechUtterancePtr&) override { hold(); }
    void willSpeakRange(const SpeechUtterancePtr&, int, int) override { hold(); }
    void didFinish(const SpeechUtterancePtr&) override { hold(); }
    void didCancel(const SpeechUtterancePtr&) override {}
    void didFail(const SpeechUtterancePtr&) override {}

private:
    // If setDelegate waits for this call, cleared can't come, the 300 ms run out and left is set
    // before setDelegate returns. If it returned early, the clearing thread would read left as
    // false before setting cleared, and the test would fail. The time limits keep either case from
    // hanging.
    void hold() {
        if (inside.exchange(true))
            return;
        test::waitUntil([this] { return clearing.load(); }, 10000);
        test::waitUntil([this] { return cleared.load(); }, 300);
        left = true;
    }
};

TEST(SpeechSynthesizerDelegate, ClearingTheDelegateWaitsForACallInFlight) {
    auto synthesizer = makeSpeechSynthesizer(AudioOutputKind::clockedNull);
    HoldingDelegate delegate;
    synthesizer->setDelegate(&delegate);
    auto utterance = std::make_shared<SpeechUtterance>();
    utterance->text = QStringLiteral("one two three");
    synthesizer->speak(utterance);
    ASSERT_TRUE(test::waitUntil([&] { return delegate.inside.load(); }));
    bool leftFirst = false;
    // Clearing blocks while the held call is inside, so it runs on a thread of its own, which is
    // joined before leftFirst is read.
    std::thread clear([&] {
        delegate.clearing = true;
        synthesizer->setDelegate(nullptr);
        leftFirst = delegate.left.load();
        delegate.cleared = true;
    });
    clear.join();
    EXPECT_TRUE(leftFirst);
    synthesizer->stopSpeakingImmediately();
}

// Counts failures and cancellations.
class FailureRecorder : public SpeechSynthesizerDelegate {
public:
    std::atomic<int> failed = 0;
    std::atomic<int> cancelled = 0;
    std::atomic<int> others = 0;

    void didStart(const SpeechUtterancePtr&) override { ++others; }
    void willSpeakRange(const SpeechUtterancePtr&, int, int) override { ++others; }
    void didFinish(const SpeechUtterancePtr&) override { ++others; }
    void didCancel(const SpeechUtterancePtr&) override { ++cancelled; }
    void didFail(const SpeechUtterancePtr&) override { ++failed; }
};

TEST(SpeechSynthesizerDelegate, WithoutAnOutputTheFirstUtteranceFailsAndTheRestAreCancelled) {
    // Null means the variable was unset, which the restore below keeps apart from a set value.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/zeto-no-server");
    auto synthesizer = makeSpeechSynthesizer(AudioOutputKind::soundServer);
    FailureRecorder delegate;
    synthesizer->setDelegate(&delegate);
    auto first = std::make_shared<SpeechUtterance>();
    first->text = QStringLiteral("one");
    auto second = std::make_shared<SpeechUtterance>();
    second->text = QStringLiteral("two");
    synthesizer->speak(first);
    synthesizer->speak(second);
    // Put back before the first assertion that can leave the test, so later tests see their own
    // environment again.
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    // The failure must arrive after speak has returned, not from inside it: both utterances still
    // count as being spoken here.
    EXPECT_TRUE(synthesizer->isSpeaking());
    ASSERT_TRUE(test::waitUntil([&] { return !synthesizer->isSpeaking(); }));
    EXPECT_EQ(delegate.failed, 1);
    EXPECT_EQ(delegate.cancelled, 1);
    EXPECT_EQ(delegate.others, 0);
}

}  // namespace
}  // namespace zeto
