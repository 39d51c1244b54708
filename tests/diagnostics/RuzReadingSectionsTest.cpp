/*
 * Drives six RuzSelfTest sections from one table, checking each one's banner, number of passed
 * checks and unchanged failure counter.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

using namespace zeto;

namespace {

// Each reading section prints its banner first and passes every check.
TEST(RuzReadingSections, PassWithTheirBanners) {
    // The sections return nothing, so their outcome is read from the output and the counter. The
    // banner is stored with its leading line feed, which appears in the captured lines as an empty
    // first entry.
    struct Section {
        void (*run)();
        QString banner;
        int checks;
    };
    const Section sections[] = {
        {&RuzSelfTest::runTextDirectionSection,
         QStringLiteral(u"\n• Text direction (RTL-aware polish)"), 12},
        {&RuzSelfTest::runNikudSection, QStringLiteral(u"\n• Nikud (#12)"), 13},
        {&RuzSelfTest::runDyslexiaPaneSection, QStringLiteral(u"\n• Dyslexia reading pane"), 22},
        {&RuzSelfTest::runSelectionCapChecks, QStringLiteral(u"\n• Selection highlight cap"), 11},
        {&RuzSelfTest::runAccountSessionSection, QStringLiteral(u"\n• Account session (1.3.2)"),
         32},
        {&RuzSelfTest::runFeedbackFallbackChecks, QStringLiteral(u"\n• Feedback fallback address"),
         6},
    };
    for (const Section& s : sections) {
        SCOPED_TRACE(s.banner.toStdString());
        ScopedOutputCapture out;
        // Taken anew for each section, so a failure in one is not charged to the next.
        const std::int64_t failedBefore = RuzSelfTest::failed;
        s.run();
        ASSERT_FALSE(out.lines().isEmpty());
        EXPECT_EQ(out.lines().value(0), QString());  // the banner starts with a line feed
        EXPECT_EQ(out.lines().value(1), s.banner.mid(1));
        // Together with the unchanged failure counter, the exact count shows that no check was
        // dropped.
        EXPECT_EQ(out.lines().filter(QRegularExpression("^  \\[PASS\\] ")).size(), s.checks);
        EXPECT_EQ(RuzSelfTest::failed, failedBefore);
    }
}

}  // namespace
