#include "platform/speech/SpeechSynthesizer.h"

#include <gtest/gtest.h>

namespace zeto {
namespace {

struct RenderCase {
    const char* name;
    QString text;
    QString voice;
    QList<std::pair<int, int>> words;
};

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
    qint64 lastSample = -1;
    for (const auto& word : rendering->words) {
        words.append({word.location, word.length});
        EXPECT_GE(word.sample, lastSample);
        lastSample = word.sample;
    }
    EXPECT_EQ(words, GetParam().words);
}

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
                   {{0, 2}, {3, 3}, {7, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechRate, TheCurveGivesNormalAtTheDefaultAndItsEndsAtTheBounds) {
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::defaultSpeechRate), 1.0);
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::minimumSpeechRate), 0.5);
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(SpeechSynthesizer::maximumSpeechRate),
                     3.94);
    EXPECT_DOUBLE_EQ(SpeechSynthesizer::speedMultiplier(7.0f), 3.94);

    // Faster rates give shorter audio.
    SpeechUtterance slow;
    slow.text = QStringLiteral("a sentence spoken at two speeds");
    slow.rate = 0.5f;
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
    utterance.preUtteranceDelay = -0.5;
    const auto negative = renderSpeech(utterance);
    ASSERT_TRUE(plain && negative);
    // espeak-ng's output varies by a few milliseconds between runs; a lead-in would be seconds.
    EXPECT_NEAR(double(negative->audio->frameLength()), double(plain->audio->frameLength()),
                0.1 * negative->audio->format.sampleRate);
}

}  // namespace
}  // namespace zeto
