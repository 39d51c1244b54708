/*
 * Takes ReadingSession through whole reads with a scripted capturer, recognizer, translator,
 * engine and overlay, which Rig wires together. Capture, recognition, vowel points and translation
 * run on worker threads and hand their results back to the main thread, so the tests hold a worker
 * at a gate, change something on the main thread, then open the gate and let the queued results
 * arrive. Once a text is being spoken, the test plays the voice's part itself by calling the
 * engine's callbacks for word boundaries, first sound, finish and errors. The session's own
 * callbacks are collected in Rig's lists, and most checks compare those with what the engine and
 * overlay recorded.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSemaphore>
#include <QThreadPool>

#include "foundation/Localization.h"
#include "highlight/SessionScreenHighlight.h"
#include "platform/http/TransportError.h"
#include "reading/ReadingSession.h"
#include "reading/TranslateError.h"
#include "speech/CancellationError.h"
#include "speech/CloudReadControls.h"
#include "speech/ConnectivityProviding.h"
#include "speech/NetworkWaitProbe.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/VoiceInfo.h"
#include "support/InterfaceLanguage.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// A voice without sound that records what it is asked to do. It reports nothing by itself: a read
// stays under way until the test calls onFinish or onError, or stops the session.
class RecordingEngine : public TTSEngine, public NetworkWaitProbe {
public:
    QList<QList<SpeechRun>> spoken;
    QList<float> rates;
    int stops = 0, resumes = 0;
    bool paused = false;
    // A network voice: its first sound is waited for.
    bool network = false;
    // Stays true after stop(), because spoken is a history. To learn whether a read is on, ask the
    // session.
    bool isSpeaking() const override { return !spoken.isEmpty(); }
    bool isPaused() const override { return paused; }
    bool willUseNetwork() const override { return network; }
    void speakRuns(const QList<SpeechRun>& runs, float rate) override {
        spoken.append(runs);
        rates.append(rate);
        paused = false;
    }
    void pause() override { paused = true; }
    void resume() override {
        ++resumes;
        paused = false;
    }
    void stop() override {
        ++stops;
        paused = false;
    }
    // Joins the runs of the latest speakRuns call, so mixed text can be compared as one string.
    // Empty when nothing was spoken.
    QString lastText() const {
        QString s;
        if (!spoken.isEmpty())
            for (const SpeechRun& r : spoken.last()) s += r.text;
        return s;
    }
};

// Keeps the word's box from each move and drops the other boxes and the colours, so the tests
// check where the highlight goes and not how it looks.
class RecordingOverlay : public HighlightOverlaying {
public:
    int presents = 0, hides = 0, clears = 0;
    QList<QRectF> moves;
    QList<QRectF> screens;
    void present(const screen::Screen& screen) override {
        ++presents;
        screens.append(screen.frame);
    }
    void moveHighlight(const QRectF& word, const QList<QRectF>&, const QColor&, const QColor&,
                       const QColor&) override {
        moves.append(word);
    }
    void clearBoxes() override { ++clears; }
    void hide() override { ++hides; }
};

// A step of an acquisition that can be held until the test lets it go, and says when it is reached.
struct Gate {
    // Set this before starting the read, since the worker reads it without a lock. While it is
    // true, each pass() needs its own open().
    bool held = false;
    // Semaphores remember a release, so it does not matter whether the test or the worker gets to
    // its side first.
    QSemaphore reached, opened;
    void pass() {
        if (!held)
            return;
        reached.release();
        opened.acquire();
    }
    // Gives up after five seconds and returns false, so a step that is never reached fails the
    // test instead of hanging it.
    bool waitReached() { return reached.tryAcquire(1, 5000); }
    void open() { opened.release(); }
};

class GatedNikud : public NikudVocalizing {
public:
    Gate gate;
    // When false the text comes back unchanged, which is the case where word boxes still fit it.
    bool addsPoints = true;
    QString vocalize(const QString& text) override {
        gate.pass();
        return addsPoints ? text + QChar(0x05B8) : text;
    }
};

class GatedTranslator : public TextTranslating {
public:
    // Unlike a Gate this has no switch: every translation waits for one release. A release made
    // before the read starts lets the translation straight through.
    QSemaphore gate;
    std::function<void()> fail;
    QString translate(const QString& text, const QString&) override {
        gate.acquire();
        // Runs after the gate, so a failure can be made to arrive as late as a result.
        if (fail)
            fail();
        return "translated " + text;
    }
};

class ScriptedCapturer : public ScreenCapturing {
public:
    enum class Outcome { captures, denied, fails, cancelled };
    Outcome outcome = Outcome::captures;
    Gate gate;
    CaptureResult captureDisplay(std::optional<std::uint32_t> display) override {
        return capture(QRectF(), display);
    }
    CaptureResult capture(const QRectF& r, std::optional<std::uint32_t>) override {
        gate.pass();
        // The outcome is looked at after the gate, and each kind leaves by its own exception:
        // denied and fails differ in the flag of CaptureError, while a cancellation is a different
        // type altogether.
        if (outcome == Outcome::denied)
            throw CaptureError(true, "Screen Recording is not allowed.");
        if (outcome == Outcome::fails)
            throw CaptureError(false, "No display was found to capture.");
        if (outcome == Outcome::cancelled)
            throw CancellationError();
        CaptureResult c;
        c.rect = r;
        // Fixed, whatever display was asked for, so the tests can recognise the display that the
        // capture itself reports.
        c.displayID = 2;
        return c;
    }
};

class ScriptedRecognizer : public TextRecognizing {
public:
    // No word boxes by default, so a region read shows no highlight unless the test supplies some.
    RecognizedText result{"bonjour", {}};
    bool fails = false;
    Gate gate;
    QString engineName() const override { return "scripted"; }
    RecognizedText recognize(const CaptureResult&) override {
        gate.pass();
        if (fails)
            throw std::runtime_error("No text was found.");
        return result;
    }
};

struct Rig {
    AppSettings settings;
    std::shared_ptr<RecordingEngine> engine = std::make_shared<RecordingEngine>();
    std::shared_ptr<RecordingOverlay> overlay = std::make_shared<RecordingOverlay>();
    std::shared_ptr<GatedTranslator> translator = std::make_shared<GatedTranslator>();
    std::shared_ptr<ScriptedCapturer> capturer = std::make_shared<ScriptedCapturer>();
    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    // Must stay below the settings and the fakes, which it is built from. The settings are fetched
    // through the function on demand, so a test can change rig.settings in the middle of a read.
    ReadingSession session{capturer, recognizer, translator,
                           engine,   overlay,    [this] { return settings; }};
    QList<QString> errors;
    QList<std::optional<QString>> statuses;
    QList<std::uint32_t> displaysAsked;
    int permissionRequests = 0;
    QList<std::pair<int, int>> progress;
    int finished = 0;
    Rig() {
        installScreenHighlight(session);
        // This frame differs from the one screenForDisplay returns below, so the frame given to
        // the overlay tells which of the two was asked.
        session.screenUnderMouse = [] { return screen::Screen{"s", QRectF(0, 0, 1000, 800), 1}; };
        session.screenForDisplay = [this](std::uint32_t display) {
            displaysAsked.append(display);
            return screen::Screen{"captured", QRectF(1000, 0, 800, 600), display};
        };
        session.onError = [this](const QString& m) { errors.append(m); };
        session.onNeedsPermission = [this] { ++permissionRequests; };
        session.onStatus = [this](const std::optional<QString>& text) { statuses.append(text); };
        session.onDocumentProgress = [this](int i, int o) { progress.append({i, o}); };
        session.onDocumentFinished = [this] { ++finished; };
    }
    // The location counts from the start of the whole text, even when the current speech began at
    // an offset.
    void word(int location, int length) { engine->onWordBoundary(TextRange{location, length}, 0); }
    void readRegion() {
        // The closure shares ownership of the capturer, so the worker can still use it if the Rig
        // is gone before the capture ends.
        session.readRegion([c = capturer] { return c->capture(QRectF(0, 0, 10, 10), 2); });
    }
    // Lets every queued hop to the main thread run once the workers are done.
    static void settle() {
        // The workers have to finish first, because their results are queued for this thread as
        // they end. The second round of events picks up whatever the first one queued.
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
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
    // "Hello " is six characters, so the Hebrew run starts at 6.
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
    // With vowel points on, Hebrew text goes to a worker before it is spoken, so the read is still
    // preparing when readText returns.
    EXPECT_TRUE(rig.session.isPreparing());
    ASSERT_TRUE(test::waitUntil([&] { return !rig.engine->spoken.isEmpty(); }, 5000));
    // The point makes the text five characters long instead of four, so it no longer matches the
    // ranges that came with the boxes.
    EXPECT_EQ(rig.engine->lastText(), hebrew + QChar(0x05B8));
    EXPECT_TRUE(rig.session.currentText().words.isEmpty());  // boxes dropped on this path

    // A vocalisation overtaken by a newer read changes nothing when it lands.
    nikud->gate.held = true;
    rig.session.readText(hebrew, {}, std::nullopt);
    ASSERT_TRUE(nikud->gate.waitReached());
    // Without this the newer read would go to a worker for its points as well; switched off, it is
    // spoken within the call.
    rig.settings.nikudEnabled = false;
    rig.session.readText("a newer read", {}, std::nullopt);
    nikud->gate.open();
    // Taken before any events are processed. The newer read is already counted, and the overtaken
    // result cannot have reached this thread yet, so any growth after this would come from it.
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
        // The late answer is tried both as a translation and as an error, and neither may touch
        // the newer read.
        if (fail)
            rig.translator->fail = [] { throw TranslateError::http(500); };
        rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
        EXPECT_TRUE(rig.session.isPreparing());
        // The translation is still waiting at its gate, so this read replaces it before there is
        // any answer.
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
    // The same translation with nothing overtaking it does arrive and is spoken, so the silence
    // above is not merely a translation that never landed.
    Rig current;
    current.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
    current.translator->gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return current.session.isTranslatedRead(); }, 5000));
    EXPECT_EQ(current.engine->lastText(), "translated bonjour");
    // The default target is Hebrew: with no Hebrew voice chosen, espeak-ng's Hebrew voice.
    EXPECT_EQ(current.engine->spoken.last().first().voice,
              VoiceID{*VoiceInfo::defaultVoiceID("he")});
}

TEST(ReadingSession, DocumentPlayback) {
    {  // an offset past the end of a section whose last character is a line break
        Rig rig;
        // The section has 12 characters, so from offset 500 there is nothing to say. It is also
        // the last section, so the document ends once and reading does not hang waiting for a
        // voice.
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
        // Index 7 of four sections is clamped to the last one, 3.
        rig.session.readDocument("Book", {"a a", "b b", "c c", "d d"}, 7, 0, true);
        EXPECT_EQ(rig.session.document()->index, 3);
        rig.session.readDocument("Book", {"a a", "b b", "c c", "d d"}, 1, 0, true);
        rig.engine->onFinish();
        // The end of section 1 moves reading to the start of section 2, and that place is reported
        // at once so it can be stored.
        EXPECT_EQ(rig.progress.last(), std::make_pair(2, 0));
        // Sections are announced counting from 1: index 2 is the third of four.
        EXPECT_EQ(sections.last(), std::make_tuple(3, 4, QString("Book")));
        rig.word(2, 1);
        // Two whole sections are behind, and the voice is 2 characters into the 3 of "c c", so
        // (2/3 + 2) / 4 is about 0.67.
        EXPECT_DOUBLE_EQ(*rig.session.progress(), (2.0 / 3 + 2) / 4);
        rig.session.stop();
        // Stopping reports the section and the offset of the last word heard, but is not a finish.
        EXPECT_EQ(rig.progress.last(), std::make_pair(2, 2));
        EXPECT_EQ(rig.finished, 0);
    }
}

TEST(ReadingSession, HighlightFollowsBoxedWords) {
    Rig rig;
    const QString text = "one two three four five";
    // "three" is listed with an empty box and "five" is not listed at all, the two ways a word can
    // lack a place on screen.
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
    // Four words were heard but only the two with boxes moved the highlight.
    EXPECT_EQ(rig.overlay->moves, (QList<QRectF>{QRectF(0, 0, 30, 10), QRectF(80, 0, 30, 10)}));

    // Boxes for another text are ignored; for this one they place the box on the last word.
    rig.session.applyWordBoxes({Word{"x", {0, 1}, QRectF(1, 1, 1, 1)}}, "other", std::nullopt);
    EXPECT_EQ(rig.session.currentText().words.size(), 4);
    rig.word(4, 3);
    // The voice is on "two" at this point, so the new box is drawn right away, without waiting for
    // the next word.
    rig.session.applyWordBoxes({Word{"two", {4, 3}, QRectF(5, 5, 5, 5)}}, text, std::nullopt);
    EXPECT_EQ(rig.overlay->moves.last(), QRectF(5, 5, 5, 5));
}

TEST(ReadingSession, SentenceSkipping) {
    Rig rig;
    const QString text = "First one. Second one. Third one.";
    rig.session.readText(text, {}, std::nullopt);
    // "First one. " takes 11 characters and "Second one. " 12 more, which gives 0, 11 and 23; the
    // space after a full stop belongs to the sentence before it.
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

// The first press restarts the sentence; by the second, a moment later, the voice has gone a word
// on: the second goes to the sentence before, and a third to the one before that.
TEST(ReadingSession, PreviousSentencePressedAgainGoesOnBack) {
    Rig rig;
    rig.session.readText("First one. Second one. Third one.", {}, std::nullopt);
    rig.word(29, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 23);
    // Six characters past 23 would normally restart this sentence. It is the skip just made that
    // sends the press on to 11.
    rig.word(29, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 11);
    // Seven past 11, and again the press before it counts, so the third goes to 0.
    rig.word(18, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 0);
    // After a step forward, a press restarts the sentence again.
    rig.session.skipForward();
    // Four past 11. Had the run of backward presses survived the forward step, this would go to 0
    // instead.
    rig.word(15, 3);
    rig.session.skipBackward();
    EXPECT_EQ(rig.session.currentLocation(), 11);
}

// A cloud voice as the router sees it: it plays at a factor that can change in place.
class RecordingCloud : public RecordingEngine, public CloudReadControls {
public:
    QList<float> factors;
    std::optional<double> playbackSeconds() const override { return 1.0; }
    void applyPlaybackRate(float factor) override { factors.append(factor); }
};

// Looks the text up as the application does, so expectations hold in whichever interface language
// is set.
QString status(const char16_t* english) {
    return localizedString(QString::fromUtf16(english));
}

// Keeps the interface in English for one scope and then puts the earlier language back, so
// messages can be compared word for word without affecting other tests.
class EnglishInterface {
public:
    EnglishInterface() { Localization::shared().language = AppLanguage::english; }
    ~EnglishInterface() { Localization::shared().language = saved_; }

private:
    // Initialised before the constructor's body runs, so it holds the language from before the
    // switch.
    AppLanguage saved_ = Localization::shared().language;
};

TEST(ReadingSession, AnOlderReadsFailureNeverEndsANewerTextRead) {
    for (const bool translation : {false, true}) {
        SCOPED_TRACE(translation ? "translation" : "region");
        Rig rig;
        if (translation) {
            rig.translator->fail = [] { throw TranslateError::http(503); };
            // Released ahead of the read, so the worker runs straight into the failure.
            rig.translator->gate.release();
            rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
        } else {
            rig.capturer->outcome = ScriptedCapturer::Outcome::fails;
            rig.readRegion();
        }
        // The failure is on its way to the main thread when the user starts a text read.
        QThreadPool::globalInstance()->waitForDone(5000);
        // Waiting for the pool processes no events, so the older read's failure is queued but
        // undelivered here. It is delivered in settle(), when the newer read already owns the
        // session.
        rig.session.readText("a newer read", {}, std::nullopt);
        Rig::settle();
        EXPECT_TRUE(rig.errors.isEmpty());
        EXPECT_TRUE(rig.session.isReading());
        EXPECT_EQ(rig.session.currentText().string, "a newer read");
    }
}

TEST(ReadingSession, AFailedTranslationTellsTheUserWhy) {
    EnglishInterface english;
    // The network case expects the reason between U+2068 and U+2069, the Unicode isolate marks
    // that keep inserted text from disturbing the direction of the sentence around it.
    const struct {
        std::function<void()> fail;
        QString shown;
    } cases[] = {
        {[] { throw TranslateError::http(429); }, "Translation service returned HTTP 429."},
        {[] { throw TranslateError::parse(); }, "Couldn't read the translation response."},
        {[] { throw TranslateError::network("timed out"); },
         QStringLiteral(u"Network error reaching the translation service: \u2068timed out\u2069")},
    };
    for (const auto& c : cases) {
        Rig rig;
        QList<QString> translationErrors;
        rig.session.onTranslationError = [&](const QString& m) { translationErrors.append(m); };
        rig.translator->fail = c.fail;
        rig.translator->gate.release();
        rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return !translationErrors.isEmpty(); }, 5000));
        // Compares the whole list, so a message told twice would fail as well.
        EXPECT_EQ(translationErrors, QList<QString>{c.shown});
        EXPECT_TRUE(rig.errors.isEmpty()) << "told as a translation failure, not a read's";
        EXPECT_FALSE(rig.session.isReading());
    }
}

// The network's reason is given in our own words, in the interface language.
TEST(ReadingSession, AFailedTranslationsNetworkReasonIsInTheInterfaceLanguage) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    Rig rig;
    QList<QString> translationErrors;
    rig.session.onTranslationError = [&](const QString& m) { translationErrors.append(m); };
    rig.translator->fail = [] {
        // The reason is worded at the throw, already in the interface language, and is then set
        // into the sentence of the translation error.
        throw TranslateError::network(
            TransportError::standardDescription(TransportError::Code::cannotFindHost));
    };
    rig.translator->gate.release();
    rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return !translationErrors.isEmpty(); }, 5000));
    EXPECT_EQ(
        translationErrors.first(),
        QStringLiteral(u"שגיאת רשת בפנייה לשירות התרגום: \u2068השרת לא נמצא. ייתכן שאין חיבור "
                       u"לאינטרנט.\u2069"));
}

TEST(ReadingSession, ATranslationIsSpokenWithAVoiceOfItsLanguage) {
    // Needs a French voice on the machine running the tests; without one the test stops here.
    const std::optional<QString> french = VoiceInfo::defaultVoiceID("fr");
    ASSERT_TRUE(french.has_value()) << "no French voice installed";
    QStringList frenchVoices;
    for (const VoiceInfo& v : VoiceInfo::voices("fr")) frenchVoices << v.id.identifier;
    EXPECT_TRUE(frenchVoices.contains(*french)) << french->toStdString();

    Rig rig;
    rig.settings.hebrewVoiceID = "he-voice";
    rig.settings.englishVoiceID = "en-voice";
    // "he-IL" is matched by its language part, and "EN-gb" shows that letter case does not matter.
    const struct {
        QString target;
        std::optional<VoiceID> voice;
    } cases[] = {
        {"he-IL", VoiceID{"he-voice"}},  // the prefix decides
        {"EN-gb", VoiceID{"en-voice"}},
        {"fr", VoiceID{*french}},
        {"xx", std::nullopt},  // no voice speaks it: the engine's own choice
    };
    for (const auto& c : cases)
        EXPECT_EQ(rig.session.translationVoice(c.target), c.voice) << c.target.toStdString();
    // With no voice chosen for Hebrew, the default voice of the language takes over.
    rig.settings.hebrewVoiceID.reset();
    EXPECT_EQ(rig.session.translationVoice("he"), VoiceID{*VoiceInfo::defaultVoiceID("he")});

    // Chosen when the read starts: a later change of target does not move it.
    rig.settings.translateTargetLanguage = "fr";
    rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
    // The translation is still held at its gate, so this change falls between the start of the
    // read and its speech.
    rig.settings.translateTargetLanguage = "en";
    rig.translator->gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return rig.session.isTranslatedRead(); }, 5000));
    EXPECT_EQ(rig.engine->spoken.last().first().voice, VoiceID{*french});
    EXPECT_TRUE(rig.session.currentText().words.isEmpty());
}

TEST(ReadingSession, RegionReadsSpeakWhatWasRecognised) {
    const QString hebrew = QString::fromUtf8("שלום");
    const QList<Word> hebrewBoxes = {Word{hebrew, {0, 4}, QRectF(10, 10, 30, 10)}};
    const QList<Word> latinBoxes = {Word{"bonjour", {0, 7}, QRectF(10, 10, 70, 10)}};
    // The boxes survive only when the spoken text equals the recognised one. Added points shift
    // the characters, so the ranges would mark the wrong words.
    const struct {
        const char* name;
        RecognizedText recognised;
        bool addsPoints;
        QString spoken;
        bool boxed;
    } cases[] = {
        {"no Hebrew", {"bonjour", latinBoxes}, true, "bonjour", true},
        {"points added", {hebrew, hebrewBoxes}, true, hebrew + QChar(0x05B8), false},
        {"points unchanged", {hebrew, hebrewBoxes}, false, hebrew, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.settings.nikudEnabled = true;
        auto nikud = std::make_shared<GatedNikud>();
        nikud->addsPoints = c.addsPoints;
        rig.session.nikud = std::make_shared<NikudService>(nikud, [&] { return rig.settings; });
        rig.recognizer->result = c.recognised;
        rig.readRegion();
        EXPECT_TRUE(rig.session.isPreparing());
        ASSERT_TRUE(test::waitUntil([&] { return !rig.engine->spoken.isEmpty(); }, 5000));
        EXPECT_FALSE(rig.session.isPreparing());
        EXPECT_EQ(rig.engine->lastText(), c.spoken);
        EXPECT_EQ(rig.session.currentText().words.size(), c.boxed ? 1 : 0);
        EXPECT_EQ(rig.statuses.first(), status(u"Recognizing…"));
        // The status depends on the text holding Hebrew, not on the outcome: it also shows when
        // the points service changes nothing.
        EXPECT_EQ(rig.statuses.contains(status(u"Adding nikud…")), c.recognised.string == hebrew);
        if (c.boxed) {
            // On the display the capture reports.
            EXPECT_EQ(rig.displaysAsked, QList<std::uint32_t>{2});
            EXPECT_EQ(rig.overlay->screens, QList<QRectF>{QRectF(1000, 0, 800, 600)});
        } else {
            EXPECT_EQ(rig.overlay->presents, 0);
        }
    }
}

TEST(ReadingSession, RegionReadFailuresEndTheRead) {
    using Outcome = ScriptedCapturer::Outcome;
    // A refused permission goes to onNeedsPermission and leaves the errors empty, so the user is
    // not told twice; the other failures are shown in their own words.
    const struct {
        const char* name;
        Outcome capture;
        bool recognitionFails;
        QList<QString> errors;
        int permissionRequests;
    } cases[] = {
        {"permission", Outcome::denied, false, {}, 1},
        {"capture", Outcome::fails, false, {"No display was found to capture."}, 0},
        {"recognition", Outcome::captures, true, {"No text was found."}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.capturer->outcome = c.capture;
        rig.recognizer->fails = c.recognitionFails;
        // Starts with a value, so the empty one checked at the end must have come from the
        // callback.
        std::optional<QString> readingText = "unset";
        rig.session.onReadingText = [&](const std::optional<QString>& t) { readingText = t; };
        rig.readRegion();
        ASSERT_TRUE(test::waitUntil([&] { return !rig.session.isReading(); }, 5000));
        EXPECT_EQ(rig.errors, c.errors);
        EXPECT_EQ(rig.permissionRequests, c.permissionRequests);
        EXPECT_FALSE(rig.session.isPreparing());
        // An empty status takes down the "Recognizing…" that the read put up when it started.
        EXPECT_EQ(rig.statuses.last(), std::nullopt);
        EXPECT_EQ(readingText, std::nullopt);
        EXPECT_TRUE(rig.engine->spoken.isEmpty());
    }
}

TEST(ReadingSession, ACaptureThatWasCancelledEndsItsTaskSilently) {
    Rig rig;
    rig.capturer->outcome = ScriptedCapturer::Outcome::cancelled;
    rig.readRegion();
    // Starting the read has already set its status, so it is counted now and compared after the
    // cancellation has had time to arrive.
    const int statuses = int(rig.statuses.size());
    Rig::settle();
    EXPECT_TRUE(rig.errors.isEmpty());
    EXPECT_EQ(rig.permissionRequests, 0);
    EXPECT_EQ(rig.statuses.size(), statuses);
    EXPECT_TRUE(rig.session.isPreparing());  // the state is the canceller's to set
}

TEST(ReadingSession, ARegionReadStoppedAtAnyStepChangesNothing) {
    enum class Step { capture, recognition, vowelPoints };
    for (const Step step : {Step::capture, Step::recognition, Step::vowelPoints}) {
        for (const bool stepFails : {false, true}) {
            // The tens give the step and the units tell whether it fails: 11 is a recognition that
            // fails.
            SCOPED_TRACE(int(step) * 10 + int(stepFails));
            Rig rig;
            rig.settings.nikudEnabled = true;
            auto nikud = std::make_shared<GatedNikud>();
            rig.session.nikud = std::make_shared<NikudService>(nikud, [&] { return rig.settings; });
            rig.recognizer->result = {QString::fromUtf8("שלום"), {}};
            // The other gates are open, so the worker runs freely up to the chosen step and stops
            // there.
            Gate& gate = step == Step::capture       ? rig.capturer->gate
                         : step == Step::recognition ? rig.recognizer->gate
                                                     : nikud->gate;
            gate.held = true;
            if (stepFails && step == Step::capture)
                rig.capturer->outcome = ScriptedCapturer::Outcome::fails;
            if (stepFails && step == Step::recognition)
                rig.recognizer->fails = true;
            rig.readRegion();
            ASSERT_TRUE(gate.waitReached());
            // The worker is inside the step at this moment, so its result or error comes back to a
            // session that has already ended the read.
            rig.session.stop();
            // Counted after stop(), which clears the status itself; anything beyond this would
            // come from the abandoned worker.
            const int statusesAtStop = int(rig.statuses.size());
            gate.open();
            Rig::settle();
            EXPECT_TRUE(rig.engine->spoken.isEmpty());
            EXPECT_TRUE(rig.errors.isEmpty());
            EXPECT_EQ(rig.permissionRequests, 0);
            EXPECT_FALSE(rig.session.isReading());
            EXPECT_EQ(rig.statuses.size(), statusesAtStop);
        }
    }
}

TEST(ReadingSession, PauseResumeAndALiveRateChangeOnDevice) {
    Rig rig;
    rig.settings.ttsEngine = TTSEngineKind::onDevice;
    rig.session.readText("one two three four", {}, std::nullopt);
    rig.word(4, 3);

    // Paused, a rate change waits for the resume, which speaks again from the current word.
    rig.session.togglePause();
    EXPECT_TRUE(rig.engine->paused);
    rig.settings.speechRate = 0.7f;
    rig.session.applyRateChange();
    // Nothing is spoken yet: starting again here would make a paused read sound.
    EXPECT_EQ(rig.engine->spoken.size(), 1);
    rig.session.togglePause();
    ASSERT_EQ(rig.engine->spoken.size(), 2);
    // The engine receives its rate along with the text, so the audio already begun cannot take the
    // new one. The session speaks the rest anew instead of resuming.
    EXPECT_EQ(rig.engine->resumes, 0);
    EXPECT_EQ(rig.engine->lastText(), "two three four");
    // "two" starts at 4 in the whole text, and the offset keeps that count although the speech now
    // begins there.
    EXPECT_EQ(rig.engine->spoken.last().first().globalOffset, 4);
    EXPECT_FLOAT_EQ(rig.engine->rates.last(), 0.7f);

    // A plain pause and resume continues the audio.
    rig.session.togglePause();
    rig.session.togglePause();
    // The new rate has been used up by the restart above, so this pause ends in an ordinary
    // resume.
    EXPECT_EQ(rig.engine->resumes, 1);
    EXPECT_EQ(rig.engine->spoken.size(), 2);

    // Speaking, the new rate is heard at once from the current word.
    rig.word(8, 5);
    rig.settings.speechRate = 0.4f;
    rig.session.applyRateChange();
    ASSERT_EQ(rig.engine->spoken.size(), 3);
    // The last word heard was "three" at 8, so the speech is restarted from there.
    EXPECT_EQ(rig.engine->lastText(), "three four");
    EXPECT_FLOAT_EQ(rig.engine->rates.last(), 0.4f);
}

TEST(ReadingSession, ACloudVoiceChangesItsRateInPlace) {
    // Shared by reference with the router and the session, so the rate changed below is seen by
    // both.
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    auto onDevice = std::make_shared<RecordingEngine>();
    auto cloud = std::make_shared<RecordingCloud>();
    auto always = [](const AppSettings&) { return true; };
    // The real router stands between the session and the two recording voices, so the rate change
    // takes the path it takes for a cloud voice.
    auto router = std::make_shared<RoutingTTSEngine>(
        std::make_shared<TTSEngineRegistry>(
            TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, always},
            QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, cloud, true, always}}),
        [&] { return settings; }, std::make_shared<AlwaysOnlineConnectivity>(), false);
    ReadingSession session(std::make_shared<ScriptedCapturer>(),
                           std::make_shared<ScriptedRecognizer>(),
                           std::make_shared<GatedTranslator>(), router,
                           std::make_shared<RecordingOverlay>(), [&] { return settings; });
    session.readText("one two three", {}, std::nullopt);
    ASSERT_EQ(cloud->spoken.size(), 1);
    session.togglePause();
    settings.cloudBestSpeechRate *= 1.5f;
    // Paused or not, the factor goes to the voice at once. On the device the same step waits for
    // the resume and speaks the text again.
    session.applyRateChange();
    EXPECT_EQ(cloud->factors.size(), 1);
    session.togglePause();
    EXPECT_EQ(cloud->resumes, 1);
    EXPECT_EQ(cloud->spoken.size(), 1);  // the audio goes on, nothing is spoken again
    EXPECT_TRUE(onDevice->spoken.isEmpty());
}

TEST(ReadingSession, AnEngineErrorEndsTheRead) {
    Rig rig;
    std::optional<QString> readingText;
    int stateChanges = 0;
    rig.session.onReadingText = [&](const std::optional<QString>& t) { readingText = t; };
    rig.session.onStateChanged = [&] { ++stateChanges; };
    rig.session.readText("one two", {Word{"one", {0, 3}, QRectF(0, 0, 30, 10)}}, std::nullopt);
    EXPECT_EQ(readingText, "one two");
    // Starting the read may hide the overlay and change the state too, so only what the error adds
    // is compared.
    const int hides = rig.overlay->hides, changes = stateChanges;
    rig.engine->onError("The voice stopped working.");
    EXPECT_EQ(rig.errors, QList<QString>{"The voice stopped working."});  // unchanged
    EXPECT_FALSE(rig.session.isReading());
    EXPECT_EQ(rig.overlay->hides, hides + 1);
    EXPECT_EQ(readingText, std::nullopt);
    EXPECT_EQ(rig.statuses.last(), std::nullopt);
    // Exactly one change is told, although the error clears the status, the text and the highlight
    // together.
    EXPECT_EQ(stateChanges, changes + 1);

    // A document read keeps its place through the error; the next stop reports it.
    rig.session.readDocument("Book", {"alpha beta", "gamma"}, 0, 0, true);
    rig.word(6, 4);
    rig.engine->onError("gone");
    EXPECT_TRUE(rig.session.document().has_value());
    rig.session.stop();
    // "beta" starts at 6 in the first section, so the place kept through the error is section 0,
    // offset 6.
    EXPECT_EQ(rig.progress.last(), std::make_pair(0, 6));
}

TEST(ReadingSession, WithoutAScreenTheBoxesGoToTheScreenUnderTheMouse) {
    // Moves the pointer: only on the offscreen platform's own.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    Rig rig;
    // With both functions taken away the session has to work the screen out from the layout and
    // the pointer.
    rig.session.screenUnderMouse = nullptr;
    rig.session.screenForDisplay = nullptr;
    // The primary on the left, a second screen on its right.
    rig.session.screenLayout = [] {
        return screen::ScreenLayout({QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1200, 900)}, 0);
    };
    // The layout above counts y downwards from the top, the overlay upwards from the primary's
    // bottom edge. The second screen ends at 900 while the primary is 800 high, so its lower edge
    // lies at 800 - 900 = -100.
    const QRectF second(1000, -100, 1200, 900);
    // x = 1500 is inside the second screen, which spans 1000 to 2200.
    QCursor::setPos(1500, 300);
    rig.session.readText("one", {Word{"one", {0, 3}, QRectF(1100, 100, 30, 10)}}, std::nullopt);
    EXPECT_EQ(rig.overlay->screens, QList<QRectF>{second});

    // A region whose display no screen shows.
    rig.recognizer->result = {"one", {Word{"one", {0, 3}, QRectF(1100, 100, 30, 10)}}};
    rig.readRegion();
    // The text read above presented the overlay once already, so the region's own presentation is
    // the second.
    ASSERT_TRUE(test::waitUntil([&] { return rig.overlay->screens.size() == 2; }, 5000));
    EXPECT_EQ(rig.overlay->screens.last(), second);
}

// What the owner sees of a read: the queries the player, the tray and the history ask.
std::string stateOf(const ReadingSession& session) {
    // Folds three queries into one word for comparison. The combinations that no test expects,
    // such as "idle with progress", have names of their own so that a failure says which query is
    // off.
    if (!session.isReading())
        return session.progress() ? "idle with progress" : "idle";
    if (session.isPreparing())
        return session.progress() ? "preparing with progress" : "preparing";
    return session.progress() ? "speaking" : "speaking without progress";
}

// One read from its start to its stop: preparing, waiting for the first sound, speaking, paused.
TEST(ReadingSession, AReadGoesFromPreparingThroughItsSoundToStopped) {
    Rig rig;
    // A network voice is slow to its first sound, which is what brings up "Generating speech…"
    // after the recognition.
    rig.engine->network = true;
    rig.recognizer->gate.held = true;
    rig.readRegion();
    EXPECT_EQ(stateOf(rig.session), "preparing");
    EXPECT_EQ(rig.statuses.last(), status(u"Recognizing…"));
    // There is no text to pause, skip in or restart yet, so these three must leave the read as it
    // is and must not be remembered for later.
    rig.session.togglePause();
    rig.session.skipForward();
    rig.session.readFrom(2);
    EXPECT_FALSE(rig.engine->paused) << "the controls wait for a text";
    EXPECT_EQ(stateOf(rig.session), "preparing");

    ASSERT_TRUE(rig.recognizer->gate.waitReached());
    rig.recognizer->gate.open();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.engine->spoken.isEmpty(); }, 5000));
    EXPECT_EQ(stateOf(rig.session), "speaking");
    EXPECT_EQ(rig.statuses.last(), status(u"Generating speech…"));

    rig.engine->onSpeechStarted();
    EXPECT_EQ(rig.statuses.last(), std::nullopt);
    const qsizetype heard = rig.statuses.size();
    rig.engine->onSpeechStarted();
    EXPECT_EQ(rig.statuses.size(), heard) << "the first sound is told once";
    rig.word(3, 4);
    // The voice has reached character 3 of the 7 in "bonjour".
    EXPECT_DOUBLE_EQ(*rig.session.progress(), 3.0 / 7);

    rig.session.togglePause();
    EXPECT_TRUE(rig.engine->paused);
    EXPECT_EQ(stateOf(rig.session), "speaking") << "a paused read is still the read";
    rig.session.togglePause();
    EXPECT_FALSE(rig.engine->paused);
    EXPECT_EQ(rig.engine->resumes, 1);
    // Leaves the read paused, so that the stop below also has to clear a pause.
    rig.session.togglePause();

    rig.session.stop();
    EXPECT_EQ(stateOf(rig.session), "idle");
    EXPECT_FALSE(rig.engine->paused);
    EXPECT_EQ(rig.statuses.last(), std::nullopt);
    // From here on nothing may change: the session is idle, and both controls and late callbacks
    // have to be ignored.
    const qsizetype atStop = rig.statuses.size();
    rig.session.togglePause();
    rig.session.skipBackward();
    rig.engine->onSpeechStarted();  // late, from the stopped read
    EXPECT_FALSE(rig.engine->paused);
    EXPECT_EQ(rig.statuses.size(), atStop);
    EXPECT_EQ(rig.engine->spoken.size(), 1);
}

// A read that ends while it prepares leaves the session idle, its controls with it, and the next
// read starts from nothing.
TEST(ReadingSession, AReadEndedWhilePreparingLeavesTheSessionIdle) {
    enum class End { stopped, recognitionFails, permissionDenied };
    for (const End end : {End::stopped, End::recognitionFails, End::permissionDenied}) {
        SCOPED_TRACE(int(end));
        Rig rig;
        rig.recognizer->fails = end == End::recognitionFails;
        if (end == End::permissionDenied)
            rig.capturer->outcome = ScriptedCapturer::Outcome::denied;
        // Holds the capture so that the preparing state can be seen before the read ends in any of
        // the three ways.
        rig.capturer->gate.held = true;
        rig.readRegion();
        ASSERT_TRUE(rig.capturer->gate.waitReached());
        EXPECT_EQ(stateOf(rig.session), "preparing");
        if (end == End::stopped)
            rig.session.stop();
        // Opened after a stop as well: the worker is still blocked there, and settle() waits for
        // it.
        rig.capturer->gate.open();
        Rig::settle();
        ASSERT_TRUE(test::waitUntil([&] { return !rig.session.isReading(); }, 5000));
        EXPECT_EQ(stateOf(rig.session), "idle");
        EXPECT_EQ(rig.statuses.last(), std::nullopt);
        EXPECT_EQ(rig.errors.size(), end == End::recognitionFails ? 1 : 0);
        EXPECT_EQ(rig.permissionRequests, end == End::permissionDenied ? 1 : 0);
        // A toggle on the idle session must not pause the engine, nor leave a pause behind that
        // the next read would start with.
        rig.session.togglePause();
        EXPECT_FALSE(rig.engine->paused);
        EXPECT_TRUE(rig.engine->spoken.isEmpty());

        rig.session.readText("the next read", {}, std::nullopt);
        EXPECT_EQ(stateOf(rig.session), "speaking");
        rig.session.togglePause();
        EXPECT_TRUE(rig.engine->paused);
    }
}

// A new read replaces the one under way, whatever it was doing; nothing of the old one stays.
TEST(ReadingSession, ANewReadReplacesTheReadUnderWay) {
    enum class Before { speaking, paused, waitingForSound, preparing };
    enum class Next { text, region };
    for (const Before before :
         {Before::speaking, Before::paused, Before::waitingForSound, Before::preparing}) {
        for (const Next next : {Next::text, Next::region}) {
            SCOPED_TRACE(int(before) * 10 + int(next));
            Rig rig;
            if (before == Before::preparing) {
                // The translator's gate is closed, so this read stays in preparation until the
                // release further down.
                rig.session.translateRegion(QRectF(0, 0, 10, 10), std::nullopt);
            } else {
                // No first sound is ever reported for this read, so with a network voice it stays
                // at waiting.
                rig.engine->network = before == Before::waitingForSound;
                rig.session.readText("one two three", {}, std::nullopt);
                if (before == Before::paused)
                    rig.session.togglePause();
                // Back to a local voice, so the new read puts up no waiting status of its own and
                // the last status must end up empty.
                rig.engine->network = false;
            }
            const int stops = rig.engine->stops;
            if (next == Next::text) {
                rig.session.readText("the newer read", {}, std::nullopt);
                EXPECT_EQ(stateOf(rig.session), "speaking");
            } else {
                rig.readRegion();
                EXPECT_EQ(stateOf(rig.session), "preparing");
                // The text of a region is not known yet, so the old voice has to be silenced now
                // and not when the new speech begins.
                EXPECT_GT(rig.engine->stops, stops);
                // The replaced read's first sound, arriving late, is not this read's.
                rig.engine->onSpeechStarted();
                EXPECT_EQ(rig.statuses.last(), status(u"Recognizing…"));
                rig.session.togglePause();
                EXPECT_FALSE(rig.engine->paused);
            }
            // When no translation was under way the release is simply left unused.
            rig.translator->gate.release();  // the replaced translation lands, too late
            const QString spoken = next == Next::text ? "the newer read" : "bonjour";
            ASSERT_TRUE(test::waitUntil([&] { return rig.engine->lastText() == spoken; }, 5000));
            // Gives the replaced translation time to land, so the checks below would see it if it
            // still had any effect.
            Rig::settle();
            EXPECT_EQ(rig.engine->lastText(), spoken);
            EXPECT_EQ(stateOf(rig.session), "speaking");
            EXPECT_FALSE(rig.session.isTranslatedRead());
            EXPECT_EQ(rig.statuses.last(), std::nullopt);
            EXPECT_TRUE(rig.errors.isEmpty());
            // Must pause. If the old pause had been carried over, the first toggle would resume
            // instead, which the resume count below would show.
            rig.session.togglePause();
            EXPECT_TRUE(rig.engine->paused) << "a pause of the old read does not carry over";
            EXPECT_EQ(rig.engine->resumes, 0);
        }
    }
}

// A read that ends before its first sound is heard takes its "Generating speech…" with it.
TEST(ReadingSession, AReadEndedBeforeItsFirstSoundTakesItsWaitingStatusAlong) {
    const struct {
        const char* name;
        std::function<void(Rig&)> read;
    } cases[] = {
        {"resumed where nothing is left to say",
         [](Rig& rig) { rig.session.readDocument("Book", {"alpha alpha\n"}, 0, 500, false); }},
        {"the voice ends unheard",
         [](Rig& rig) {
             rig.session.readText("one two", {}, std::nullopt);
             // Finishes without onSpeechStarted, so the usual clearing of the status at the first
             // sound never happens.
             rig.engine->onFinish();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.engine->network = true;
        c.read(rig);
        ASSERT_TRUE(test::waitUntil([&] { return !rig.session.isReading(); }, 5000));
        // Makes sure the status was really shown; otherwise the empty last status would prove
        // nothing.
        EXPECT_TRUE(rig.statuses.contains(status(u"Generating speech…")));
        EXPECT_EQ(rig.statuses.last(), std::nullopt);
    }
}

}  // namespace
