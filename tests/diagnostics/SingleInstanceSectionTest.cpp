/*
 * Runs the single-instance lock section once, compares its whole output line by line, then checks
 * what it leaves: no lock descriptor in this process (-1) and no zetoreader-instance-* file in the
 * temporary folder. Any matching file fails the test, including one that was there before it ran.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "app/SingleInstance.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/paths/AppPaths.h"

using namespace zeto;

namespace {

TEST(SingleInstanceLockSection, PassesAndLeavesNothingBehind) {
    ScopedOutputCapture out;
    EXPECT_TRUE(runSingleInstanceLockSection());
    EXPECT_EQ(out.lines(),
              (QStringList{
                  QString(),
                  QStringLiteral(u"── Single-instance lock (flock) ") + QString(23, QChar(0x2500)),
                  QStringLiteral("  [ok] first instance acquires the lock"),
                  QStringLiteral("  [ok] a second instance is refused while it is held"),
                  QStringLiteral("  [ok] lock is grantable again after the holder exits")}));
    EXPECT_EQ(singleInstanceLockDescriptor(), -1);
    EXPECT_TRUE(QDir(paths::temporaryFolder())
                    .entryList({QStringLiteral("zetoreader-instance-*")})
                    .isEmpty());
}

}  // namespace
