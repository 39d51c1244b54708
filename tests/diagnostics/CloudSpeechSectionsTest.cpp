/*
 * Runs the cloud speech self-test sections inside gtest, with their console output captured so
 * that it can be searched, counted or shown on failure. Depending on the section, the verdict
 * comes from a returned flag, a failure counter or the printed lines.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSpeechFallbackChecks.h"
#include "diagnostics/SelfTestSections.h"
#include "diagnostics/StreamingSpeechSelfTest.h"
#include "support/StandInProxy.h"

using namespace zeto;

TEST(CloudSelfTestSections, PassWithTheirNumbers) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(runCloudHighlightEstimateSection());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkStreamPlan());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkRequestBody());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkOnDeviceContinuation());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkEngineSwitch());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkProxyHosts());
    // One capture spans all the sections above, so a printed failure is caught even if its section
    // returned true.
    EXPECT_FALSE(capture.text().contains(QStringLiteral("[FAIL]"))) << capture.text().toStdString();
}

TEST(CloudSelfTestSections, StreamedReadsThroughTheFakeStreamingEngine) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(StreamingSpeechSelfTest::checkStreamedRead(test::fixtureMP3()));
    EXPECT_FALSE(capture.text().contains(QStringLiteral("[FAIL]"))) << capture.text().toStdString();
}

TEST(CloudSelfTestSections, SpeechFallbackReportsOnlyFailedRequests) {
    ScopedOutputCapture capture;
    // The checks return nothing, so their result is read from a static counter. Comparing it with
    // its earlier value keeps failures counted before this test out of the verdict.
    const std::int64_t failedBefore = RuzSelfTest::failed;
    RuzSelfTest::runSpeechFallbackReportChecks();
    EXPECT_EQ(RuzSelfTest::failed, failedBefore) << capture.text().toStdString();
    EXPECT_EQ(capture.lines().size(), 6);
}

TEST(CloudSelfTestSections, VoicePersonasHold) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(runVoicePersonasSection()) << capture.text().toStdString();
    EXPECT_EQ(capture.lines().size(), 12);  // the banner and eleven checks
}

TEST(CloudSelfTestSections, StreamedCloudSpeechSectionWithItsSample) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(ZETO_BINARY_DIR));
    ScopedOutputCapture capture;
    const bool ok = StreamingSpeechSelfTest::run();
    // The working directory belongs to the whole process, so it is restored before the result is
    // judged and later tests keep their own.
    QDir::setCurrent(previous);
    EXPECT_TRUE(ok) << capture.text().toStdString();
}
