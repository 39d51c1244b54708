#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/SelfTestSections.h"

namespace zeto {
namespace {

TEST(PlayerSections, TheFloatingPlayerSectionPasses) {
    ScopedOutputCapture output;
    EXPECT_TRUE(runFloatingPlayerSection()) << output.text().toStdString();
    const QStringList lines = output.lines();
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral(u"── Floating player ") + QString(36, QChar(0x2500)));
    for (const char* line :
         {"  multiplier → rate → multiplier, every engine: ok",
          "  snapping picks the nearest corner and stays on screen: ok",
          "  speed control uses SpeedFormat: ok",
          "  a card faded out and released is ordered out: ok",
          "  presses outside the controls reach the drag view, controls keep theirs: ok"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST(PlayerSections, EveryTrayIconStatePasses) {
    ScopedOutputCapture output;
    EXPECT_TRUE(runMenuBarStatusIconsSection()) << output.text().toStdString();
    EXPECT_EQ(output.lines().last(), QStringLiteral("  [ok] paused: 18 pt template, 1x + 2x"));
}

TEST(PlayerSections, TheGlobalHotkeysSectionCountsOnlyPasses) {
    ScopedOutputCapture output;
    const auto passed = RuzSelfTest::passed, failed = RuzSelfTest::failed;
    RuzSelfTest::runGlobalHotkeysSection();
    EXPECT_EQ(RuzSelfTest::failed, failed) << output.text().toStdString();
    EXPECT_EQ(RuzSelfTest::passed - passed, 22);
    EXPECT_EQ(output.lines()[1], QStringLiteral("• Global hotkeys"));
}

}  // namespace
}  // namespace zeto
