#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThreadPool>

#include "highlight/SessionScreenHighlight.h"
#include "reading/NikudError.h"
#include "reading/ReadingSession.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

class RecordingEngine : public TTSEngine {
public:
    QList<QList<SpeechRun>> spoken;
    int stops = 0;
    bool paused = false;
    bool isSpeaking() const override { return !spoken.isEmpty(); }
    bool isPaused() const override { return paused; }
    void speakRuns(const QList<SpeechRun>& runs, float) override { spoken.append(runs); }
    void pause() override { paused = true; }
    void resume() override { paused = false; }
    void stop() override { ++stops; }
    QString lastText() const {
        QString s;
        if (!spoken.isEmpty())
            for (const SpeechRun& r : spoken.last()) s += r.text;
        return s;
    }
};

class RecordingOverlay : public HighlightOverlaying {
public:
    int presents = 0, hides = 0, clears = 0;
    QList<QRectF> moves;
    void present(const screen::Screen&) override { ++presents; }
    void moveHighlight(const QRectF& word, const QList<QRectF>&, const QColor&, const QColor&,
                       const QColor&) override {
        moves.append(word);
    }
    void clearBoxes() override { ++clears; }
    void hide() override { ++hides; }
};

// Blocks until released, so a newer read can overtake it.
class GatedNikud : public NikudVocalizing {
public:
    QSemaphore gate;
    bool gated = false;
    QString vocalize(const QString& text) override {
        if (gated)
            gate.acquire();
        return text + QChar(0x05B8);
    }
};

class GatedTranslator : public TextTranslating {
public:
    QSemaphore gate;
    bool fail = false;
    QString translate(const QString& text, const QString&) override {
        gate.acquire();
        if (fail)
            throw NikudError::network("gone");
        return "translated " + text;
    }
};

class FixedCapturer : public ScreenCapturing {
public:
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override { return {}; }
    CaptureResult capture(const QRectF& r, std::optional<std::uint32_t>) override {
        CaptureResult c;
        c.rect = r;
        c.displayID = 1;
        return c;
    }
};

class FixedRecognizer : public TextRecognizing {
public:
    QString engineName() const override { return "fixed"; }
    RecognizedText recognize(const CaptureResult&) override { return {"bonjour", {}}; }
};

struct Rig {
    AppSettings settings;
    std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    std::shared_ptr<GatedTranslator> translator = std::make_shared<GatedTranslator>();
    ReadingSession session{std::make_shared<FixedCapturer>(),
                           std::make_shared<FixedRecognizer>(),
                           translator,
                           engine,
                           overlay,
                           [this] { return settings; }};
    QList<QString> errors;
    QList<std::pair<int, int>> progress;
    int finished = 0;
    Rig() {
        installScreenHighlight(session);
        session.screenUnderMouse = [] { return screen::Screen{"s", QRectF(0, 0, 1000, 800), 1}; };
        session.onError = [this](const QString& m) { errors.append(m); };
        session.onDocumentProgress = [this](int i, int o) { progress.append({i, o}); };
        session.onDocumentFinished = [this] { ++finished; };
    }
    void word(int location, int length) { engine->onWordBoundary(TextRange{location, length}, 0); }
};

TEST(ReadingSession, MixedTextSpeaksEachRunWithItsLanguagesVoice) {
    Rig rig;
    rig.settings.hebrewVoiceID = "he-voice";
    rig.settings.englishVoiceID = "en-voice";
    const QString text = QString::fromUtf8("Hello שלום world");
    rig.session.readText(text, {}, std::nullopt);
    ASSERT_EQ(rig.engine->spoken.size(), 1);
    const auto runs = rig.engine->spoken.first();
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].voice, VoiceID{"en-voice"});
    EXPECT_EQ(runs[1].voice, VoiceID{"he-voice"});
    EXPECT_EQ(runs[1].script, TextScript::hebrew);
    EXPECT_EQ(runs[2].voice, VoiceID{"en-voice"});
    EXPECT_EQ(runs[1].globalOffset, text.indexOf(QString::fromUtf8("שלום")));

    // From an offset, every run still counts from the start of the whole text.
    rig.session.readFrom(6);
    EXPECT_EQ(rig.engine->spoken.last().first().globalOffset, 6);
    EXPECT_TRUE(rig.session.isReading());
}

TEST(ReadingSession, VowelPointsAndStaleResults) {
    Rig rig;
    rig.settings.nikudEnabled = true;
    auto nikud = std::make_shared<GatedNikud>();
    rig.session.nikud = std::make_shared<NikudService>(nikud, [&] { return rig.settings; });
    const QString hebrew = QString::fromUtf8("שלום");
    const QList<Word> boxed = {Word{hebrew, {0, 4}, QRectF(10, 10, 30, 10)}};
    rig.session.readText(hebrew, boxed, std::nullopt);
    EXPECT_TRUE(rig.session.isPreparing());
    ASSERT_TRUE(test::waitUntil([&] { return !rig.engine->spoken.isEmpty(); }, 5000));
    EXPECT_EQ(rig.engine->lastText(), hebrew + QChar(0x05B8));
    EXPECT_TRUE(rig.session.currentText().words.isEmpty());  // boxes dropped on this path

    // A vocalisation overtaken by a newer read changes nothing when it lands.
    nikud->gated = true;
    rig.session.readText(hebrew, {}, std::nullopt);
    rig.settings.nikudEnabled = false;
    rig.session.readText("a newer read", {}, std::nullopt);
    nikud->gate.release();
    const int spokenBefore = int(rig.engine->spoken.size());
    QThreadPool::globalInstance()->waitForDone(5000);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.engine->spoken.size(), spokenBefore);
    EXPECT_EQ(rig.session.currentText().string, "a newer read");
    EXPECT_FALSE(rig.session.isPreparing());
}

TEST(ReadingSession, StaleTranslationChangesNothing) {
    for (bool fail : {false, true}) {
        Rig rig;
        rig.translator->fail = fail;
        rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
        EXPECT_TRUE(rig.session.isPreparing());
        rig.session.readText("the newer read", {}, std::nullopt);
        rig.translator->gate.release();
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.session.currentText().string, "the newer read");
        EXPECT_FALSE(rig.session.isTranslatedRead());
        EXPECT_TRUE(rig.errors.isEmpty());
        EXPECT_EQ(rig.engine->lastText(), "the newer read");
    }
    Rig current;
    current.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
    current.translator->gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return current.session.isTranslatedRead(); }, 5000));
    EXPECT_EQ(current.engine->lastText(), "translated bonjour");
    EXPECT_EQ(current.engine->spoken.last().first().voice, VoiceID{"he-IL"});  // default target
}

TEST(ReadingSession, DocumentPlayback) {
    {  // an offset past the end of a section whose last character is a line break
        Rig rig;
        rig.session.readDocument("Book", {"alpha alpha\n"}, 0, 500, true);
        ASSERT_TRUE(test::waitUntil([&] { return !rig.session.isReading(); }, 5000));
        EXPECT_EQ(rig.finished, 1);
    }
    {  // an empty section ends at once and continuous reading moves on
        Rig rig;
        rig.session.readDocument("Book", {"", "beta"}, 0, 0, true);
        ASSERT_TRUE(test::waitUntil(
            [&] { return rig.session.document() && rig.session.document()->index == 1; }, 5000));
        EXPECT_EQ(rig.engine->lastText(), "beta");
    }
    {  // no sections: refused
        Rig rig;
        rig.session.readDocument("Empty", {}, 3, 0, true);
        EXPECT_FALSE(rig.session.isReading());
        EXPECT_FALSE(rig.session.document());
        EXPECT_TRUE(rig.engine->spoken.isEmpty());
    }
    {  // clamping, continuous end of a section, stop reports the place
        Rig rig;
        QList<std::tuple<int, int, QString>> sections;
        rig.session.onDocumentSection = [&](int n, int c, const QString& t) {
            sections.append({n, c, t});
        };
        rig.session.readDocument("Book", {"a a", "b b", "c c", "d d"}, 7, 0, true);
        EXPECT_EQ(rig.session.document()->index, 3);
        rig.session.readDocument("Book", {"a a", "b b", "c c", "d d"}, 1, 0, true);
        rig.engine->onFinish();
        EXPECT_EQ(rig.progress.last(), std::make_pair(2, 0));
        EXPECT_EQ(sections.last(), std::make_tuple(3, 4, QString("Book")));
        rig.word(2, 1);
        EXPECT_DOUBLE_EQ(*rig.session.progress(), (2.0 / 3 + 2) / 4);
        rig.session.stop();
        EXPECT_EQ(rig.progress.last(), std::make_pair(2, 2));
        EXPECT_EQ(rig.finished, 0);
    }
}

TEST(ReadingSession, HighlightFollowsBoxedWords) {
    Rig rig;
    const QString text = "one two three four five";
    const QList<Word> words = {
        Word{"one", {0, 3}, QRectF(0, 0, 30, 10)}, Word{"two", {4, 3}, QRectF(40, 0, 30, 10)},
        Word{"three", {8, 5}, QRectF()}, Word{"four", {14, 4}, QRectF(80, 0, 30, 10)}};
    rig.session.readText(text, words, std::nullopt);
    EXPECT_EQ(rig.overlay->presents, 1);
    rig.word(0, 3);
    rig.word(8, 5);  // no box: cleared
    EXPECT_EQ(rig.overlay->clears, 1);
    rig.word(14, 4);
    rig.word(19, 4);  // past the boxed stretch: cleared, overlay stays
    EXPECT_EQ(rig.overlay->clears, 2);
    EXPECT_EQ(rig.overlay->moves, (QList<QRectF>{QRectF(0, 0, 30, 10), QRectF(80, 0, 30, 10)}));

    // Boxes for another text are ignored; for this one they place the box on the last word.
    rig.session.applyWordBoxes({Word{"x", {0, 1}, QRectF(1, 1, 1, 1)}}, "other", std::nullopt);
    EXPECT_EQ(rig.session.currentText().words.size(), 4);
    rig.word(4, 3);
    rig.session.applyWordBoxes({Word{"two", {4, 3}, QRectF(5, 5, 5, 5)}}, text, std::nullopt);
    EXPECT_EQ(rig.overlay->moves.last(), QRectF(5, 5, 5, 5));
}

TEST(ReadingSession, SentenceSkipping) {
    Rig rig;
    const QString text = "First one. Second one. Third one.";
    rig.session.readText(text, {}, std::nullopt);
    EXPECT_EQ(ReadingSession::sentenceStartOffsets(text), (QList<int>{0, 11, 23}));
    rig.word(25, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 11);  // 2 past 23: the sentence before
    rig.session.skipForward();
    EXPECT_EQ(rig.session.currentLocation(), 23);
    rig.word(26, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 23);  // 3 past: back to its own start
    rig.session.skipForward();
    EXPECT_EQ(rig.session.currentLocation(), 23);  // no later sentence
    EXPECT_TRUE(ReadingSession::sentenceStartOffsets("").isEmpty());
}

}  // namespace
