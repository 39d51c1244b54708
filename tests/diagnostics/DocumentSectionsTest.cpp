/*
 * Runs the document sections of the self-test inside the test process and judges each by its
 * verdict and by the console lines it prints. A ScopedOutputCapture is opened before a section
 * runs and collects its lines for the assertions. Sections that return bool are judged by that
 * value, while the RuzSelfTest one reports through a shared failure counter.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/SelfTestSections.h"

using namespace zeto;

namespace {

// The document sections of --selftest: banner, every check line ok, and a true verdict.
TEST(DocumentSelfTestSections, PassWithTheirBanners) {
    struct Section {
        bool (*run)();
        QString banner;
        int checks;
    };
    const Section sections[] = {
        {&runDocumentImportSection,
         QStringLiteral(u"── Document import (HTML / DOCX / EPUB parsing) ") +
             QString(8, QChar(0x2500)),
         12},
        {&runContinuousReadingSection,
         QStringLiteral(u"── Continuous reading (document auto-advance) ") +
             QString(9, QChar(0x2500)),
         3},
        {&runCoverPlaceholderColorSection,
         QStringLiteral(u"── Library cover placeholder color (#25) ") + QString(13, QChar(0x2500)),
         4},
    };
    for (const Section& s : sections) {
        SCOPED_TRACE(s.banner.toStdString());
        // A fresh capture for each section lets the indexes below start at that section's own
        // first line.
        ScopedOutputCapture out;
        EXPECT_TRUE(s.run());
        // value(0) also yields an empty string when nothing was printed, so it is the banner
        // comparison on the next line that proves there was output.
        EXPECT_EQ(out.lines().value(0), QString());
        EXPECT_EQ(out.lines().value(1), s.banner);
        // The exact count catches a check that silently stopped running, which a true verdict
        // would not show.
        EXPECT_EQ(out.lines().filter(QRegularExpression(QStringLiteral("^  \\[ok\\] "))).size(),
                  s.checks);
        EXPECT_TRUE(out.lines().filter(QStringLiteral("[FAIL]")).isEmpty())
            << out.text().toStdString();
    }
}

TEST(DocumentSelfTestSections, TheDropLineReportsEverySubCheck) {
    ScopedOutputCapture out;
    EXPECT_TRUE(runDropToConvertChecks());
    // The whole list is compared, so this helper must print one line and no banner.
    EXPECT_EQ(
        out.lines(),
        QStringList{QStringLiteral(
            "  [ok] drop-to-convert: extension in any case, file-reference URLs, symlinks, odd "
            "paths (case true, reject true, .. true, ref true, data true, link true, path true)")});
}

TEST(RuzDocumentLibrarySection, PassesAllItsGroups) {
    ScopedOutputCapture out;
    // The counter runs on across tests in the process, so only its change is meaningful.
    const std::int64_t failedBefore = RuzSelfTest::failed;
    RuzSelfTest::runDocumentLibrarySection();
    EXPECT_EQ(out.lines().value(1), QStringLiteral(u"• Document library (#20)"));
    EXPECT_TRUE(out.lines().contains(QStringLiteral(u"• Document resume (#20)")));
    // 14 of its own, 25 store checks, 9 resume scenarios, 10 resume checks, 4 paused-speed checks.
    EXPECT_EQ(out.lines().filter(QRegularExpression(QStringLiteral("^  \\[PASS\\] "))).size(), 62);
    EXPECT_EQ(RuzSelfTest::failed, failedBefore) << out.text().toStdString();
}

}  // namespace
