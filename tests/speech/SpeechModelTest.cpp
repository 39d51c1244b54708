/*
 * Checks the value types that describe what is to be spoken, and what the engine base class does
 * by itself. Script detection runs from a table of texts, each with the script expected for the
 * text as a whole. Runs and voice identifiers are tested for equality and hashing. The base class
 * is reached through a subclass that records what it is handed, so no audio is involved.
 */
#include "speech/SpeechRun.h"
#include "speech/TTSEngine.h"
#include "speech/TextScript.h"

#include <gtest/gtest.h>

#include <QSet>

namespace zeto {
namespace {

struct ScriptCase {
    const char* name;
    QString text;
    TextScript expected;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class TextScriptDetect : public testing::TestWithParam<ScriptCase> {};

TEST_P(TextScriptDetect, ClassifiesTheWholeText) {
    EXPECT_EQ(textscript::detect(GetParam().text), GetParam().expected) << GetParam().name;
}

// The rows pin down a count of letters in which a tie goes to Hebrew: two Hebrew letters against
// two Latin ones give hebrew, two against three give latin. Digits, spaces and punctuation count
// for neither side, so a text made of them alone, or an empty one, is neutral.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextScriptDetect,
    testing::Values(
        ScriptCase{"empty", QString(), TextScript::neutral},
        ScriptCase{"digitsAndPunctuation", QStringLiteral("12, 34 - 5!"), TextScript::neutral},
        ScriptCase{"ascii", QStringLiteral("Hello"), TextScript::latin},
        ScriptCase{"hebrew", QStringLiteral("שלום"), TextScript::hebrew},
        ScriptCase{"twoAndTwoIsHebrew", QStringLiteral("אב ab"), TextScript::hebrew},
        ScriptCase{"twoAndThreeIsLatin", QStringLiteral("אב abc"), TextScript::latin},
        ScriptCase{"eAcuteIsLatin", QStringLiteral("\u00E9"), TextScript::latin},
        ScriptCase{"timesSignIsLatin", QStringLiteral("\u00D7"), TextScript::latin},
        ScriptCase{"copyrightIsNeither", QStringLiteral("\u00A9"), TextScript::neutral},
        ScriptCase{"pointsCountAsHebrew",
                   QStringLiteral("\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD abc"),
                   TextScript::hebrew},
        ScriptCase{"cantillationIsHebrew", QStringLiteral("\u0591"), TextScript::hebrew},
        ScriptCase{"presentationFormIsHebrew", QStringLiteral("\uFB2A"), TextScript::hebrew},
        ScriptCase{"arabicPresentationIsNeither", QStringLiteral("\uFB50"), TextScript::neutral},
        // One astral scalar and one Latin letter: the astral one must not count as two units.
        ScriptCase{"astralIsNeither", QString::fromUcs4(U"\U0001D400a"), TextScript::latin},
        ScriptCase{"astralAloneIsNeutral", QString::fromUcs4(U"\U0001F600"), TextScript::neutral}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechModel, RunsCompareAllFieldsAndVoicesHashByIdentifier) {
    const SpeechRun run{QStringLiteral("שלום"), VoiceID{QStringLiteral("he")}, 6,
                        TextScript::hebrew};
    SpeechRun other = run;
    EXPECT_EQ(run, other);
    other.voice.reset();
    EXPECT_NE(run, other);
    // Starts again from the original, so that the offset is the only field that differs.
    other = run;
    other.globalOffset = 7;
    EXPECT_NE(run, other);

    // Two equal identifiers must end up as one entry, which needs a hash that agrees with
    // equality.
    QSet<VoiceID> voices{VoiceID{QStringLiteral("he")}, VoiceID{QStringLiteral("he")}};
    EXPECT_EQ(voices.size(), 1);
}

// Keeps the arguments of the last speakRuns call. It leaves speak and seekToCharacter to the base
// class, since these are what the test below is after.
class RecordingEngine : public TTSEngine {
public:
    QList<SpeechRun> spoken;
    float spokenRate = 0;
    bool isSpeaking() const override { return false; }
    bool isPaused() const override { return false; }
    void speakRuns(const QList<SpeechRun>& runs, float rate) override {
        spoken = runs;
        spokenRate = rate;
    }
    void pause() override {}
    void resume() override {}
    void stop() override {}
};

TEST(SpeechModel, SpeakingATextIsOneNeutralRunAtOffsetZeroAndSeekDeclines) {
    RecordingEngine engine;
    engine.speak(QStringLiteral("Hello"), VoiceID{QStringLiteral("en")}, 0.5f);
    ASSERT_EQ(engine.spoken.size(), 1);
    // The run is marked neutral although "Hello" is Latin: speak passes the text on without
    // classifying it.
    EXPECT_EQ(engine.spoken[0], (SpeechRun{QStringLiteral("Hello"), VoiceID{QStringLiteral("en")},
                                           0, TextScript::neutral}));
    EXPECT_EQ(engine.spokenRate, 0.5f);
    // False tells the caller that no seek took place; an engine that can seek has to override
    // this.
    EXPECT_FALSE(engine.seekToCharacter(3));
}

}  // namespace
}  // namespace zeto
