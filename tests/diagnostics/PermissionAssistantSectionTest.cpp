// The permission assistant's self-test section, line by line.
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/PermissionAssistantSection.h"

using namespace zeto;

// The 46 lines are an empty line, the banner and 44 checks. The size is asserted first because
// later lines are reached by index.
TEST(PermissionAssistantSection, PrintsTheBannerAnd44PassedLines) {
    ScopedOutputCapture capture;
    EXPECT_TRUE(runPermissionAssistantSection());
    const QStringList& lines = capture.lines();
    ASSERT_EQ(lines.size(), 46);
    // The first group checks what the application opens on this desktop.
    EXPECT_EQ(lines.mid(2, 3),
              (QStringList{
                  QStringLiteral("  ok   Screen Recording has no settings page on X11: nothing is "
                                 "opened"),
                  QStringLiteral(
                      "  ok   Accessibility opens its own page in GNOME's and Plasma's settings"),
                  QStringLiteral("  ok   the page opened is the first installed program's"),
              }));
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral(u"── Permission assistant ") + QString(31, QChar(0x2500)));
    // Starts after the empty line and the banner. Everything from there to the end must be a
    // passed check, so an extra note or a trailing line would fail the test.
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("  ok   "))) << lines[i].toStdString();
}

// The helper returns the condition it was given as well as printing it, so a section can build its
// verdict from the results. "FAIL" and "ok" are padded to equal width, which keeps the labels
// aligned.
TEST(PermissionAssistantSection, AFailedCheckSaysFailAndReturnsFalse) {
    ScopedOutputCapture capture;
    EXPECT_FALSE(permissionCheckLine(QStringLiteral("x"), false));
    EXPECT_TRUE(permissionCheckLine(QStringLiteral("y"), true));
    EXPECT_EQ(capture.lines(), (QStringList{"  FAIL x", "  ok   y"}));
}
