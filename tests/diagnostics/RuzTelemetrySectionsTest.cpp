#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/LaunchMode.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

using namespace zeto;

namespace {

QStringList linesOf(const ScopedOutputCapture& out, const char* mark) {
    return out.lines().filter(QRegularExpression(QStringLiteral("^  \\[%1\\] ").arg(mark)));
}

// The telemetry sections and the privacy copy print their banner first and pass every check.
TEST(RuzTelemetrySections, PassWithTheirBanners) {
    struct Section {
        void (*run)();
        QString banner;
        int checks;
    };
    const Section sections[] = {
        {&RuzSelfTest::runPrivacyDisclosureSection, QStringLiteral(u"\n• Privacy disclosure copy"),
         15},
        {&RuzSelfTest::runTelemetryContractSection,
         QStringLiteral(u"\n• Pricing-signal telemetry (contract v1)"), 62},
        {&RuzSelfTest::runDisclosureGateSections, QStringLiteral(u"\n• Telemetry disclosure gate"),
         39},
        {&RuzSelfTest::runTelemetryOwnershipSection,
         QStringLiteral(u"\n• Telemetry ownership (1.3.2)"), 29},
    };
    for (const Section& s : sections) {
        SCOPED_TRACE(s.banner.toStdString());
        ScopedOutputCapture out;
        s.run();
        ASSERT_GE(out.lines().size(), 2);
        EXPECT_EQ(out.lines().value(0), QString());
        EXPECT_EQ(out.lines().value(1), s.banner.mid(1));
        EXPECT_EQ(linesOf(out, "PASS").size(), s.checks);
        EXPECT_EQ(linesOf(out, "FAIL"), QStringList());
    }
}

// Two of its checks are about the process itself: they hold only in a diagnostic run, which this
// test binary is not; --selftest-ruz runs them where they hold.
TEST(RuzTelemetrySections, TheTelemetrySectionFailsOnlyWhatThisProcessIsNot) {
    ASSERT_FALSE(launchedForDiagnostics());
    ScopedOutputCapture out;
    RuzSelfTest::runTelemetrySection();
    EXPECT_EQ(out.lines().value(1), QStringLiteral(u"• Telemetry (#21)"));
    EXPECT_EQ(linesOf(out, "PASS").size() + linesOf(out, "FAIL").size(), 99);
    EXPECT_EQ(
        linesOf(out, "FAIL"),
        (QStringList{QStringLiteral("  [FAIL] the running self-test is itself a diagnostic mode"),
                     QStringLiteral("  [FAIL] a diagnostic run captures nothing")}));
}

}  // namespace
