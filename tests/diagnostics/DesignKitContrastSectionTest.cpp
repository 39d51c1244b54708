/*
 * Runs the contrast self-test under each of four appearances and checks its report line by line,
 * then probes the underlying pair list directly. The report covers all four appearances whichever
 * one is active, so the same expected lines hold on every pass.
 */
#include <gtest/gtest.h>

#include "designkit/ZRAppearance.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/DesignKitSelfTest.h"
#include "diagnostics/SelfTestSections.h"

namespace zeto {
namespace {

TEST(DesignKitContrastSection, passesInEveryAppearanceAndPrintsItsLines) {
    for (const char* appearance : {"light", "dark", "light-contrast", "dark-contrast"}) {
        SCOPED_TRACE(appearance);
        ScopedAppearance scope(*appearance::parseOverride(QString::fromLatin1(appearance)));
        ScopedOutputCapture capture;
        EXPECT_TRUE(runDesignKitContrastSection()) << qPrintable(capture.text());
        const QStringList& lines = capture.lines();
        // A blank line and the banner, then per appearance its name, 34 pairs and 3 knob lines,
        // then two verdicts.
        ASSERT_EQ(lines.size(), 2 + 4 * (1 + 34 + 3) + 2);
        EXPECT_EQ(lines[0], QString());
        EXPECT_EQ(lines[1],
                  QStringLiteral("── Design kit contrast (WCAG) ─────────────────────────"));
        // Each appearance takes 1 + 34 + 3 = 38 lines, so the headings stand at 2, 40, 78 and 116
        // and the verdicts at 154 and 155.
        EXPECT_EQ(lines[2], QStringLiteral("  light"));
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("    ok   ink/canvas ")))
            << qPrintable(lines[3]);
        EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" (≥ 7.0, primary text)")));
        EXPECT_TRUE(lines[33].contains(QStringLiteral(" link/ink@12%+surface ")))
            << qPrintable(lines[33]);
        EXPECT_TRUE(lines[31].contains(QStringLiteral(" link/accentSoft+surface ")));
        EXPECT_TRUE(lines[37].startsWith(QStringLiteral("    ok   knob/fill ")));
        EXPECT_TRUE(lines[37].endsWith(QStringLiteral("; ≥ 3.0, scrubber knob)")));
        EXPECT_EQ(lines[40], QStringLiteral("  dark"));
        EXPECT_EQ(lines[78], QStringLiteral("  light, Increase Contrast"));
        EXPECT_EQ(lines[116], QStringLiteral("  dark, Increase Contrast"));
        EXPECT_EQ(lines[154], QStringLiteral("  warningText is ZRColor.warning: ok"));
        EXPECT_EQ(lines[155],
                  QStringLiteral("  shortened text ends at a whole word (Hebrew, English): ok"));
        EXPECT_FALSE(capture.text().contains(QStringLiteral("FAIL")));
    }
}

TEST(DesignKitContrastSection, measuresTranslucentLayersOverWhatLiesBeneath) {
    using namespace DesignKitSelfTest;
    const Pair rail = pairs()[30];  // link on ink at 12 % over a surface
    // The label names the upper layer with its opacity first, then what lies beneath it.
    EXPECT_EQ(backgroundLabel(rail), QStringLiteral("ink@12%+surface"));
    // Over the surface the rail is darker than over the bare canvas, so the ratio differs.
    EXPECT_NE(ratio(rail, ZRColorVariant::light), ratio(pairs()[29], ZRColorVariant::light));
    // Two shapes of text: several words with a comma among them, and a lone word that has no
    // shorter whole-word form.
    EXPECT_TRUE(checkCandidates(QStringLiteral("one, two three")));
    EXPECT_TRUE(checkCandidates(QStringLiteral("one")));
}

}  // namespace
}  // namespace zeto
