/*
 * Runs the selection-highlight scenarios under captured output and requires a true verdict, no
 * FAIL line and exactly 42 ok lines, so a dropped scenario fails too.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"

using namespace zeto;

namespace {

TEST(SelectionHighlightScenarios, EveryGroupPasses) {
    ScopedOutputCapture out;
    const bool ok = runSelectionHighlightScenarios();
    const QStringList fails = out.lines().filter(QStringLiteral("  FAIL "));
    EXPECT_TRUE(ok) << fails.join('\n').toStdString();
    EXPECT_TRUE(fails.isEmpty());
    EXPECT_EQ(out.lines().filter(QStringLiteral("  ok   ")).size(), 5 + 10 + 6 + 7 + 3 + 1 + 10);
}

}  // namespace
