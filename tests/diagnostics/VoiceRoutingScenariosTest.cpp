/*
 * Runs the voice routing scenarios with their console output captured, showing the FAIL lines if
 * they fail and expecting seven ok lines.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"

using namespace zeto;

namespace {

TEST(VoiceRoutingScenarios, EveryScenarioPasses) {
    ScopedOutputCapture out;
    const bool ok = runVoiceRoutingScenarios();
    EXPECT_TRUE(ok) << out.lines().filter(QStringLiteral("  FAIL ")).join('\n').toStdString();
    EXPECT_EQ(out.lines().filter(QStringLiteral("  ok   ")).size(), 7);
}

}  // namespace
