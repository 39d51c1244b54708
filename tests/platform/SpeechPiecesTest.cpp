// On-device speech of long texts: cut into pieces, synthesised only a bounded way ahead of what
// is heard, so the shared worker and the memory stay free.
#include "platform/speech/linux/EspeakSpeechSynthesizer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <mutex>

namespace zeto {
namespace {

using Pieces = QList<QPair<int, int>>;

struct PieceCase {
    const char* name;
    QString text;
    int maxLength;
    std::optional<Pieces> expected;  // unset: only the rules every cut keeps
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeechPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(SpeechPieces, CoverTheTextInOrderWithinTheirLength) {
    const PieceCase& c = GetParam();
    const Pieces pieces = EspeakSpeechSynthesizer::pieces(c.text, c.maxLength);
    if (c.expected) {
        EXPECT_EQ(pieces, *c.expected);
    }
    int next = 0;
    for (const auto& [start, length] : pieces) {
        EXPECT_EQ(start, next);
        EXPECT_LE(length, c.maxLength);
        EXPECT_FALSE(start < c.text.size() && c.text[start].isLowSurrogate())
            << "cut inside a surrogate pair at " << start;
        next = start + length;
    }
    EXPECT_EQ(next, c.text.size());
}

QString emoji(int count) {
    QString out = QStringLiteral("a");
    for (int i = 0; i < count; ++i) out += QString::fromUcs4(U"\U0001F600");
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpeechPieces,
    testing::Values(PieceCase{"sentences", QStringLiteral("One two. Three four."), 1000,
                              Pieces{{0, 9}, {9, 11}}},
                    PieceCase{"lines", QStringLiteral("first line\nsecond line"), 1000,
                              Pieces{{0, 11}, {11, 11}}},
                    PieceCase{"hebrewSentences", QStringLiteral(u"שלום עולם. מה שלומך?"), 1000,
                              Pieces{{0, 11}, {11, 9}}},
                    PieceCase{"longSentenceAtWords", QStringLiteral("aaaa bbbb cccc"), 7,
                              Pieces{{0, 5}, {5, 5}, {10, 4}}},
                    PieceCase{"longWordCut", QStringLiteral("abcdefghij"), 4,
                              Pieces{{0, 4}, {4, 4}, {8, 2}}},
                    PieceCase{"astralNeverSplit", emoji(6), 2, std::nullopt},
                    PieceCase{"empty", QString(), 1000, Pieces{{0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records what a synthesiser tells its delegate, from whatever thread.
class Recorder : public SpeechSynthesizerDelegate {
public:
    void didStart(const SpeechUtterancePtr&) override {
        note([&] { ++starts; });
    }
    void willSpeakRange(const SpeechUtterancePtr&, int location, int length) override {
        note([&] { words.append({location, length}); });
    }
    void didFinish(const SpeechUtterancePtr&) override {
        note([&] { ++finishes; });
    }
    void didCancel(const SpeechUtterancePtr&) override {
        note([&] { ++cancels; });
    }
    void didFail(const SpeechUtterancePtr&) override {
        note([&] { ++failures; });
    }

    template <typename F>
    auto read(F f) {
        std::lock_guard lock(mutex);
        return f();
    }
    int starts = 0, finishes = 0, cancels = 0, failures = 0;
    QList<QPair<int, int>> words;

private:
    template <typename F>
    void note(F f) {
        std::lock_guard lock(mutex);
        f();
    }
    std::mutex mutex;
};

SpeechUtterancePtr utterance(const QString& text, float rate = 0.5f) {
    auto u = std::make_shared<SpeechUtterance>();
    u->text = text;
    u->rate = rate;
    return u;
}

TEST(EspeakSpeechSynthesizer, PiecesSpeakTheirWordsInOrderAndFinishOnce) {
    EspeakSpeechSynthesizer synthesizer(AudioOutputKind::clockedNull);
    Recorder recorder;
    synthesizer.setDelegate(&recorder);
    synthesizer.speak(utterance(QStringLiteral("One two. Three four. Five six."), 1.0f));
    ASSERT_TRUE(
        test::waitUntil([&] { return recorder.read([&] { return recorder.finishes; }); }, 30000));
    ASSERT_TRUE(test::waitUntil([&] { return !synthesizer.isSpeaking(); }));
    recorder.read([&] {
        EXPECT_EQ(recorder.starts, 1);
        EXPECT_EQ(recorder.finishes, 1);
        EXPECT_EQ(recorder.cancels + recorder.failures, 0);
        EXPECT_EQ(recorder.words,
                  (QList<QPair<int, int>>{{0, 3}, {4, 3}, {9, 5}, {15, 4}, {21, 4}, {26, 3}}));
        return 0;
    });
    synthesizer.setDelegate(nullptr);
}

// Two thousand sentences are hours of audio. Playing them keeps the shared worker busy only a
// bounded way ahead of what is heard: someone else's short text renders at once meanwhile, and
// stop ends the read at once.
TEST(EspeakSpeechSynthesizer, ALongTextLeavesTheWorkerFreeAndStopsAtOnce) {
    QString text;
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("This is sentence number %1. ").arg(i);
    EspeakSpeechSynthesizer synthesizer(AudioOutputKind::clockedNull);
    Recorder recorder;
    synthesizer.setDelegate(&recorder);
    synthesizer.speak(utterance(text));
    ASSERT_TRUE(test::waitUntil(
        [&] { return recorder.read([&] { return !recorder.words.isEmpty(); }); }, 30000));

    SpeechUtterance other;
    other.text = QStringLiteral("Meanwhile.");
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(renderSpeech(other, 3000).has_value()) << "the worker is still busy with the read";

    clock.restart();
    synthesizer.stopSpeakingImmediately();
    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_LT(clock.elapsed(), 1000);
    recorder.read([&] {
        EXPECT_EQ(recorder.cancels, 1);
        EXPECT_EQ(recorder.finishes, 0);
        return 0;
    });
    // Nothing of the stopped read reaches the delegate afterwards.
    const int words = recorder.read([&] { return int(recorder.words.size()); });
    EXPECT_TRUE(renderSpeech(other, 3000).has_value());
    EXPECT_EQ(recorder.read([&] { return int(recorder.words.size()); }), words);
    synthesizer.setDelegate(nullptr);
}

// The silence espeak-ng puts before a read's first word is cut; each word's mark stays on its own
// sound, so the first word is marked when it is heard, not the length of the cut later.
TEST(EspeakSpeechSynthesizer, TheWordsMarksFollowTheCutOpeningSilence) {
    struct Case {
        const char* what;
        int silent;  // inaudible samples at the head of the buffer
        bool beforeFirstSound;
        std::vector<qint64> words;  // samples within the job
        int skipped;
        std::vector<int> marks;
        bool stillBeforeFirstSound;
    };
    // The buffer holds the job's samples 1000 to 1999.
    const Case cases[] = {
        {"the first sound: the cut moves every mark",
         300,
         true,
         {1350, 1800},
         300,
         {50, 500},
         false},
        {"a word inside the cut marks the first sound",
         300,
         true,
         {1100, 1300},
         300,
         {0, 0},
         false},
        {"a later buffer keeps its silence", 300, false, {1350}, 0, {350}, false},
        {"nothing but silence waits for the next buffer", 1000, true, {1200}, 1000, {0}, true},
        {"a word past the buffer goes at its end", 0, true, {2500}, 0, {1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<short> samples(1000, 2000);
        for (int i = 0; i < c.silent; ++i) samples[i] = i % 2 ? 64 : -64;
        std::vector<EspeakWord> words;
        for (qint64 sample : c.words) words.push_back({sample, 0, 1});
        bool before = c.beforeFirstSound;
        const EspeakSpeechSynthesizer::BufferCut cut = EspeakSpeechSynthesizer::cutOpeningSilence(
            samples.data(), int(samples.size()), 1000, words, &before);
        EXPECT_EQ(cut.skipped, c.skipped);
        EXPECT_EQ(cut.marks, c.marks);
        EXPECT_EQ(before, c.stillBeforeFirstSound);
    }
}

}  // namespace
}  // namespace zeto
