/*
 * Runs the reading history self-test under an output capture and compares its verdict, its line
 * count and selected lines at fixed positions.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingHistorySelfTest.h"

namespace zeto {
namespace {

// Fourteen lines are an empty line, the banner and twelve checks, so check n stands at index n +
// 1; the last one is at 13.
TEST(ReadingHistorySection, PassesAndPrintsItsTwelveChecksInOrder) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(ReadingHistorySelfTest::run()) << qPrintable(capture.text());
    const QStringList& lines = capture.lines();
    ASSERT_EQ(lines.size(), 14) << qPrintable(capture.text());
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("── Reading history ─────────────────────────────────"));
    EXPECT_EQ(lines[1].size(), 52);
    EXPECT_EQ(lines[2], QStringLiteral("  ok   append keeps newest first"));
    EXPECT_EQ(lines[3], QStringLiteral("  ok   cap at 500 entries"));
    EXPECT_EQ(lines[8], QStringLiteral("  ok   written atomically and read back"));
    EXPECT_EQ(lines[13], QStringLiteral("  ok   recorder: superseded read is recorded"));
}

}  // namespace
}  // namespace zeto
