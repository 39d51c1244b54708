/*
 * Covers the sections for the floating player, the tray icons and the global hotkeys. Each runs
 * under an output capture and is judged by its verdict or by the change in the RuzSelfTest
 * counters, along with chosen lines. The tray icon tests also set the working directory first,
 * because the pictures are looked up from there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    // These lines are only required to be present, so their order and any further lines are left
    // open.
    for (const char* line :
         {"  multiplier → rate → multiplier, every engine: ok",
          "  snapping picks the nearest corner and stays on screen: ok",
          "  speed control uses SpeedFormat: ok",
          "  a card faded out and released is ordered out: ok",
          "  presses outside the controls reach the drag view, controls keep theirs: ok"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST(PlayerSections, EveryTrayIconStatePasses) {
    // The build's Resources/MenuBar, as the application finds it beside itself.
    QDir::setCurrent(QStringLiteral(ZETO_BINARY_DIR));
    ScopedOutputCapture output;
    EXPECT_TRUE(runTrayIconsSection()) << output.text().toStdString();
    // The paused state is reported last; the verdict above covers the states before it.
    EXPECT_EQ(output.lines().last(), QStringLiteral("  [ok] paused: 18 pt template, 1x + 2x"));
}

// In a process of its own, whose tray-image cache starts empty: only the double-size picture of
// the paused state is there, so that state fails and the others pass.
TEST(PlayerSectionsDeathTest, AStateWithOnlyItsDoubleSizePictureFails) {
    // In the "threadsafe" style GoogleTest starts the test binary anew for the child instead of
    // only forking, so nothing cached by earlier tests is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child passes its finding on through the exit code: 0 only if the section returned false,
    // "reading" passed and "paused" failed.
    EXPECT_EXIT(
        {
            QTemporaryDir root;
            const QString folder = root.path() + QStringLiteral("/Resources/MenuBar");
            QDir().mkpath(folder);
            for (const char* state : {"idle", "preparing", "reading", "paused"})
                for (const char* suffix : {"", "@2x"}) {
                    const QString name = QStringLiteral("status-%1%2.png")
                                             .arg(QLatin1String(state), QLatin1String(suffix));
                    if (name != QStringLiteral("status-paused.png"))
                        QFile::copy(QStringLiteral(ZETO_SOURCE_DIR "/resources/menubar/") + name,
                                    folder + QLatin1Char('/') + name);
                }
            QDir::setCurrent(root.path());
            ScopedOutputCapture output;
            const bool verdict = runTrayIconsSection();
            const QStringList lines = output.lines();
            const bool shown =
                lines.contains(QStringLiteral("  [ok] reading: 18 pt template, 1x + 2x")) &&
                lines.contains(QStringLiteral("  [FAIL] paused: 18 pt template, 1x + 2x"));
            std::exit(!verdict && shown ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PlayerSections, TheGlobalHotkeysSectionCountsOnlyPasses) {
    ScopedOutputCapture output;
    // Both counters are totals for the whole process, so the starting values are kept and the
    // differences compared.
    const auto passed = RuzSelfTest::passed, failed = RuzSelfTest::failed;
    RuzSelfTest::runGlobalHotkeysSection();
    EXPECT_EQ(RuzSelfTest::failed, failed) << output.text().toStdString();
    // The number is exact: adding or removing a hotkey check means changing it here.
    EXPECT_EQ(RuzSelfTest::passed - passed, 22);
    EXPECT_EQ(output.lines()[1], QStringLiteral("• Global hotkeys"));
}

}  // namespace
}  // namespace zeto
