/*
 * Drives the self-test runner with a scripted recognizer and recording sections, and checks the
 * exit status, the order in which sections run and the printed verdict. Further tests cover the
 * helper that waits for background work while the event loop keeps turning, the rendered sample
 * image, and the sections that print and check the reading pipeline. Printed output is read
 * through a ScopedOutputCapture, created before the call under test so that the call's lines land
 * in it.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "diagnostics/AwaitSynchronously.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingPipelineSections.h"
#include "diagnostics/SelfTestRunner.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Recognition does whatever the test's callable does: return text, throw or block. The capture
// passed in is ignored.
class ScriptedRecognizer : public TextRecognizing {
public:
    // Must be set before recognize() runs, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<RecognizedText()> answer;
    QString engineName() const override { return QStringLiteral("scripted"); }
    RecognizedText recognize(const CaptureResult&) override { return answer(); }
};

// Ranges are {start, length} in the string: "world" starts at 6, after the five letters of "hello"
// and the space.
RecognizedText twoWords() {
    return {QStringLiteral("hello world"),
            {Word{QStringLiteral("hello"), {0, 5}, QRectF(10, 20, 30, 10)},
             Word{QStringLiteral("world"), {6, 5}, QRectF(45, 20, 30, 10)}}};
}

// The lambda holds the recognizer by shared_ptr, so it lives as long as any copy of the run, and
// every call to makeRecognizer hands back the same instance.
SelfTestRun runWith(std::function<RecognizedText()> answer, QList<SelfTestSection> sections) {
    auto recognizer = std::make_shared<ScriptedRecognizer>();
    recognizer->answer = std::move(answer);
    SelfTestRun run;
    run.makeRecognizer = [recognizer] { return recognizer; };
    run.isHebrewOCRAvailable = [] { return false; };
    run.sections = std::move(sections);
    return run;
}

// Records "name:text" when it runs and returns the given verdict; nullopt stands for a section
// that only prints. The [=] copies the pointer and not the list, so the list must outlive the run.
SelfTestSection section(const QString& name, std::optional<bool> verdict, QStringList* ran) {
    return {name, [=](const RecognizedText& r) {
                ran->append(name + QLatin1Char(':') + r.string);
                return verdict;
            }};
}

TEST(SelfTestRunner, AFailingSectionLetsTheRestRunAndFailsTheRun) {
    QStringList ran;
    ScopedOutputCapture out;
    // The false verdict comes second of four, which shows both that later sections still run and
    // that a later true does not clear the failure.
    const int status = runSelfTestWith(
        runWith(twoWords, {section("first", true, &ran), section("lock", false, &ran),
                           section("printing", std::nullopt, &ran), section("last", true, &ran)}));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ran, (QStringList{"first:hello world", "lock:hello world", "printing:hello world",
                                "last:hello world"}));
    EXPECT_EQ(out.lines().first(),
              QStringLiteral(u"── ZetoReader self-test ") + QString(29, QChar(0x2500)));
    EXPECT_TRUE(out.lines().contains(QStringLiteral("OCR engine: scripted")));
    EXPECT_TRUE(out.lines().contains(QStringLiteral("Hebrew OCR available: no")));
    EXPECT_EQ(out.lines().last(), QStringLiteral(u"✗ Self-test found a mismatch."));
}

TEST(SelfTestRunner, PrintOnlySectionsNeverDecideTheVerdict) {
    QStringList ran;
    ScopedOutputCapture out;
    EXPECT_EQ(runSelfTestWith(runWith(twoWords, {section("printing", std::nullopt, &ran),
                                                 section("check", true, &ran)})),
              0);
    EXPECT_EQ(out.lines().last(),
              QStringLiteral(u"✓ Self-test complete — pipeline and coordinate math verified."));
}

TEST(SelfTestRunner, RecognitionFailureEndsTheRunBeforeAnySection) {
    QStringList ran;
    ScopedOutputCapture out;
    // The lambda spells out its return type because a body that only throws would deduce void,
    // which does not convert to std::function<RecognizedText()>.
    const int status = runSelfTestWith(
        runWith([]() -> RecognizedText { throw std::runtime_error("engine exploded"); },
                {section("first", true, &ran)}));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(out.lines().last(), QStringLiteral(u"✗ OCR failed: engine exploded"));
}

TEST(SelfTestRunner, AHungRecognizerFailsAtTheDeadline) {
    // The abandoned recognizer outlives the test: it owns the flag that lets it go.
    auto release = std::make_shared<std::atomic_bool>(false);
    QStringList ran;
    // This recognizer polls until the flag is set, which happens only after the run has returned,
    // so nothing but the deadline can end the wait.
    SelfTestRun run = runWith(
        [release] {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return RecognizedText();
        },
        {section("first", true, &ran)});
    run.recognitionDeadlineSeconds = 0.2;
    ScopedOutputCapture out;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runSelfTestWith(run), 1);
    // Far above the 0.2 s deadline, so a slow machine still passes.
    EXPECT_LT(clock.elapsed(), 5000);
    *release = true;
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(out.lines().last().startsWith(QStringLiteral(u"✗ OCR failed: ")))
        << out.text().toStdString();
}

TEST(AwaitSynchronously, ReturnsValuesRethrowsErrorsAndKeepsTheEventLoopRunning) {
    EXPECT_EQ(awaitSynchronously([] { return 42; }), 42);
    // The exception must arrive with its own type, not as a general failure of the wait.
    EXPECT_THROW(awaitSynchronously([]() -> int { throw std::logic_error("boom"); }),
                 std::logic_error);
    bool ran = false;
    awaitSynchronously([&ran] { ran = true; });
    EXPECT_TRUE(ran);

    // Work that needs the main thread's event loop still finishes.
    std::atomic_bool delivered{false};
    // Created on the test's thread, so queued calls aimed at it run in this thread's event loop.
    QObject context;
    const int value = awaitSynchronously(
        [&] {
            // The worker spins until this queued call has run on the test's thread. If the wait
            // there did not process events, each side would be waiting for the other. The flag is
            // atomic because one thread writes it while the other reads it.
            QMetaObject::invokeMethod(
                &context, [&] { delivered = true; }, Qt::QueuedConnection);
            while (!delivered) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return 7;
        },
        10);
    EXPECT_EQ(value, 7);
}

// The rows of the sample image that hold ink, with the first and last inked column of each band.
struct InkBand {
    // Pixel coordinates: top and bottom are both inclusive rows, and left is the smallest inked
    // column over all rows of the band.
    int top, bottom, left;
};

// Scans from the top: an inked row outside a band opens one, further inked rows extend it, and a
// blank row closes it. Ink in rows 3, 4 and 7 gives two bands, 3 to 4 and 7 to 7. A mark separated
// from its line by a blank row would count as a band of its own.
QList<InkBand> inkBands(const QImage& image) {
    QList<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        // Stays -1 for a blank row; otherwise it is the first column darker than mid-grey.
        int left = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = x;
                break;
            }
        if (left >= 0 && !inBand) {
            bands.append({y, y, left});
            inBand = true;
        } else if (left >= 0) {
            bands.last().bottom = y;
            bands.last().left = std::min(bands.last().left, left);
        } else {
            inBand = false;
        }
    }
    return bands;
}

TEST(SelfTestSample, FiveLinesStartAtTheMarginWithHebrewAlignedLeftToo) {
    const QImage sample = renderSelfTestSample();
    ASSERT_EQ(sample.size(), QSize(2000, 1400));
    const QList<InkBand> bands = inkBands(sample);
    ASSERT_EQ(bands.size(), 5);
    const int bottoms[] = {110, 220, 330, 440, 550};  // 700 - y, in points
    // The image has two pixels per point, so the bounds are doubled: the first band must end in
    // rows 161 to 220, and each band must start between columns 104 and 136.
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(bands[i].bottom, bottoms[i] * 2) << i;
        EXPECT_GT(bands[i].bottom, bottoms[i] * 2 - 60) << i;
        EXPECT_NEAR(bands[i].left, 120, 16) << i;  // x = 60 pt
    }
    const CaptureResult capture = selfTestSampleCapture(sample);
    EXPECT_EQ(capture.rect, QRectF(0, 0, 1000, 700));
    EXPECT_EQ(capture.pixelSize, QSizeF(2000, 1400));
}

TEST(ReadingPipelineSections, PrintTheRecognisedSampleAndCheckTheSequence) {
    // Ranges count UTF-16 units: the Hebrew word in the first line starts at 9, after "Open the ",
    // and the newline at 17 puts the last word at 18.
    const RecognizedText text{QStringLiteral(u"Open the קובץ now\nשלום"),
                              {Word{QStringLiteral("Open"), {0, 4}, QRectF(60, 150, 100, 40)},
                               Word{QStringLiteral("the"), {5, 3}, QRectF(170, 150, 60, 40)},
                               Word{QStringLiteral(u"קובץ"), {9, 4}, QRectF(240, 150.4, 90, 40)},
                               Word{QStringLiteral("now"), {14, 3}, QRectF(340, 150, 70, 40)},
                               Word{QStringLiteral(u"שלום"), {18, 4}, QRectF(60, 480, 90, 40)}}};
    ScopedOutputCapture out;
    runRecognizedTextSection(text.string);
    runWordMapSection(text.words);
    runBoundaryMappingSection(text.words);
    EXPECT_TRUE(runHighlightSequenceSection(text.string, text.words));
    const QStringList& l = out.lines();
    EXPECT_EQ(l[1], QStringLiteral(u"   0 [en] Open the קובץ now"));
    EXPECT_EQ(l[2], QStringLiteral(u"   1 [he] שלום"));
    EXPECT_EQ(l[4], QStringLiteral(u"── wordMap (5 words) ") + QString(23, QChar(0x2500)));
    // The range prints as start+length, and the box's y of 150.4 prints as 150.
    EXPECT_EQ(l[7], QStringLiteral(u"  \"קובץ\"  range=9+4  box=(240, 150, 90×40)"));
    // 8+6 covers characters 8 to 13, one more on each side than the word's own 9 to 12, and must
    // still map to that word.
    EXPECT_TRUE(
        l.contains(QStringLiteral(u"  spoke range 8+6 → matched \"קובץ\" (expected \"קובץ\")")));
    EXPECT_EQ(l.last(), QStringLiteral(u"  Open · the · קובץ · now · שלום"));
}

TEST(ReadingPipelineSections, AWordTheEnumerationNeverReachesFailsTheSequence) {
    const QList<Word> words = {Word{QStringLiteral("a"), {0, 1}, {}},
                               Word{QStringLiteral("-"), {2, 1}, {}},
                               Word{QStringLiteral("b"), {4, 1}, {}}};
    ScopedOutputCapture out;
    // The word list holds "-", which the enumeration of the text does not yield, so the two
    // sequences differ and the section fails.
    EXPECT_FALSE(runHighlightSequenceSection(QStringLiteral("a - b"), words));
    EXPECT_EQ(out.lines().last(), QStringLiteral(u"  expected: a · - · b"));
}

TEST(ReadingPipelineSections, AnEmptyRecognitionPrintsEmptySectionsAndPasses) {
    ScopedOutputCapture out;
    runRecognizedTextSection({});
    runBoundaryMappingSection({});
    // Two empty sequences count as equal, so having no words is a pass.
    EXPECT_TRUE(runHighlightSequenceSection({}, {}));
    const QStringList& l = out.lines();
    EXPECT_EQ(l[1], QStringLiteral("   0 [  ] "));
    EXPECT_TRUE(l.contains(QStringLiteral("  (no words)")));
    EXPECT_EQ(l.last(), QStringLiteral("  "));
}

TEST(ReadingPipelineSections, BoundaryMappingWidensTheFirstWordFromZero) {
    ScopedOutputCapture out;
    runBoundaryMappingSection(
        {Word{QStringLiteral("one"), {0, 3}, {}}, Word{QStringLiteral("two"), {4, 3}, {}}});
    // The start cannot go below 0, so 0+3 becomes 0+5. That reaches character 4, the first letter
    // of "two", and must still match "one".
    EXPECT_EQ(out.lines().last(),
              QStringLiteral(u"  spoke range 0+5 → matched \"one\" (expected \"one\")"));
}

}  // namespace
