/*
 * Checks the coordinate and highlight-policy sections by running them under an output capture and
 * comparing verdicts and printed lines. The two helpers behind the coordinate section, rectangle
 * comparison and formatting, are also tested directly at their edges.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"

using namespace zeto;

TEST(CoordinateMathSection, BothConversionsHoldOnAnOffsetCapture) {
    ScopedOutputCapture out;
    EXPECT_TRUE(runCoordinateMathSection());
    EXPECT_EQ(out.lines().value(1), QStringLiteral(u"── Coordinate math (offset capture rect) ") +
                                        QString(14, QChar(0x2500)));
    EXPECT_EQ(out.lines().value(2),
              QStringLiteral(u"  global⇄capture round-trip: ok (320, 145, 640×400)"));
    // The numbers agree with the capture rectangle above: 608 is 320 + 0.45 × 640, 325 is 145 +
    // 0.45 × 400, and 64×40 is a tenth of each side.
    EXPECT_EQ(out.lines().value(3),
              QStringLiteral(u"  normalized→global:          ok (608, 325, 64×40) (expected (608, "
                             u"325, 64×40))"));
}

TEST(CoordinateMathSection, ComparisonIsStrict) {
    EXPECT_TRUE(rectsNearlyEqual({0, 0, 10, 10}, {0.49, 0, 10, 10}, 0.5));
    // A difference equal to the tolerance already counts as unequal: 0.49 passes, 0.5 does not.
    EXPECT_FALSE(rectsNearlyEqual({0, 0, 10, 10}, {0, 0.5, 10, 10}, 0.5));
    // Values are rounded to whole numbers, and -0.4 keeps its sign as "-0".
    EXPECT_EQ(formatRect({-0.4, 2.6, 10, 3}), QStringLiteral(u"(-0, 3, 10×3)"));
}

TEST(HighlightPolicySection, PassesEveryCheck) {
    ScopedOutputCapture out;
    const bool ok = runHighlightPolicySection();
    EXPECT_TRUE(ok) << out.text().toStdString();
    EXPECT_EQ(out.lines().value(1),
              QStringLiteral(u"── Highlight policy ") + QString(35, QChar(0x2500)));
    // Gathers passed and failed lines alike, so the first check can be read whatever its outcome.
    const QStringList checks = out.lines().filter(QRegularExpression("^  (ok  |FAIL) "));
    EXPECT_TRUE(out.lines().filter(QRegularExpression("^  FAIL ")).isEmpty())
        << out.text().toStdString();
    // The section's own eleven, and every swatch the settings and the setup offer.
    EXPECT_TRUE(checks.value(0).contains(QStringLiteral("20 colours")))
        << checks.value(0).toStdString();
    EXPECT_EQ(out.lines().filter(QRegularExpression("^    brand (light|dark): screen word")).size(),
              2);
    EXPECT_TRUE(out.text().contains(QStringLiteral("pane word box holds the vowel points (box")));
    EXPECT_TRUE(out.text().contains(QStringLiteral("per-word update (lookup in 600 words")));
}
