/*
 * Checks the recognition sections by their output and by the unchanged failure counter, then tests
 * the fakes directly. The fakes need their own test because a fake that did not fail or count as
 * expected would make other checks meaningless.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RecognitionFakes.h"
#include "diagnostics/RuzSelfTest.h"
#include "recognition/OCRError.h"

using namespace zeto;

namespace {

TEST(RecognitionChecks, TheFallbackRecognizerSectionPasses) {
    ScopedOutputCapture out;
    const std::int64_t failedBefore = RuzSelfTest::failed;
    RuzSelfTest::runFallbackTextRecognizerSection();
    EXPECT_EQ(RuzSelfTest::failed, failedBefore) << out.text().toStdString();
    // Comparing the full list fixes the order of the three cases and rules out extra lines.
    EXPECT_EQ(
        out.lines(),
        (QStringList{QString(), QStringLiteral(u"• FallbackTextRecognizer (#4 OCR hook)"),
                     QStringLiteral(u"  [PASS] offline → local answers, primary not even tried"),
                     QStringLiteral(u"  [PASS] online → primary used"),
                     QStringLiteral(u"  [PASS] primary throws → local answers")}));
}

TEST(RecognitionChecks, RecognitionFallbacksReportOnlyFailedRequests) {
    ScopedOutputCapture out;
    const std::int64_t failedBefore = RuzSelfTest::failed;
    RuzSelfTest::runRecognitionFallbackReportChecks();
    EXPECT_EQ(RuzSelfTest::failed, failedBefore) << out.text().toStdString();
    EXPECT_EQ(out.lines().size(), 4);
}

TEST(RecognitionFakes, AFailingFakeCountsItsCallAndTheCapturerHasNoDisplay) {
    // With no text to answer, this fake throws when asked to recognize.
    FakeOCR fake(QStringLiteral("local"), std::nullopt);
    try {
        fake.recognize(makeBlankCapture());
        // Reached only if nothing was thrown, which would otherwise go unnoticed.
        ADD_FAILURE();
    } catch (const OCRError& e) {
        EXPECT_EQ(e.detail(), QStringLiteral("fake failure"));
    }
    // The call is counted even though it ended in an exception.
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(FakeLocalRecognizer(QStringLiteral("x")).recognize(makeBlankCapture()),
              RecognizedText::empty());
    FakeCapturer capturer;
    try {
        capturer.captureDisplay(std::nullopt);
        ADD_FAILURE();
    } catch (const CaptureError& e) {
        EXPECT_EQ(e.kind(), CaptureError::Kind::noDisplay);
    }
}

}  // namespace
