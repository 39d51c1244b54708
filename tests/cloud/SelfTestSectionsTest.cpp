/*
 * Runs the diagnostics' self-test sections as one gtest case: each must return true, and since
 * their output is captured, a printed [FAIL] fails the case too and shows the captured text.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "diagnostics/StreamingSpeechSelfTest.h"

using namespace zeto;

TEST(CloudSelfTestSections, PassWithTheirNumbers) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(runCloudHighlightEstimateSection());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkStreamPlan());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkRequestBody());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkOnDeviceContinuation());
    EXPECT_TRUE(StreamingSpeechSelfTest::checkEngineSwitch());
    EXPECT_FALSE(capture.text().contains(QStringLiteral("[FAIL]"))) << capture.text().toStdString();
}
