/*
 * Tests the Ruz self-test at two levels. Inside this process it checks the line and tally helper
 * and the updates section through an output capture. The complete mode is run as a separate
 * process, once on a test desktop and once without a reachable session bus, and judged by its
 * output and exit code.
 */
#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "support/TestDesktop.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zeto;

namespace {

// One of the two checks is meant to fail, which raises the shared failure counter for the rest of
// the process. Other tests therefore have to compare that counter with its value beforehand, never
// with zero.
TEST(RuzSelfTest, CheckLinesAndTallyAgree) {
    ScopedOutputCapture out;
    const std::int64_t passedBefore = RuzSelfTest::passed, failedBefore = RuzSelfTest::failed;
    RuzSelfTest::check(QString(), true);
    RuzSelfTest::check(QStringLiteral(u"שלום → “x”"), false);
    EXPECT_EQ(out.lines(),
              (QStringList{QStringLiteral("  [PASS] "), QStringLiteral(u"  [FAIL] שלום → “x”")}));
    EXPECT_EQ(RuzSelfTest::passed - passedBefore, 1);
    EXPECT_EQ(RuzSelfTest::failed - failedBefore, 1);
}

// The mode itself, as ./zeto test would run it: this is its one whole run with a Secret Service.
TEST(RuzSelfTest, RunPrintsBannerFlavorSectionsAndTally) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // its keychain section writes to the real keyring
    QTemporaryDir home;
    // The child inherits the whole environment, including the session bus its keychain section
    // needs. Only the home and XDG folders are redirected, so what it stores under them goes into
    // the temporary folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), {QStringLiteral("--selftest-ruz")});
    ASSERT_TRUE(run.waitForFinished(120000));
    QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    // The final line feed yields an empty last element. Left in, it would be taken for the tally
    // and shift the line before it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Guards the fixed indexes below, from the front and from the back.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0],
              QStringLiteral(u"── ZetoReader Ruz self-test ") + QString(25, QChar(0x2500)));
    // 28 characters of text and 25 dashes make 53.
    EXPECT_EQ(lines[0].size(), 53);
    EXPECT_EQ(lines[1], QStringLiteral("flavor: ruz"));
    EXPECT_EQ(lines[lines.size() - 2], QString());
    const QStringList passes = lines.filter(QRegularExpression(QStringLiteral("^  \\[PASS\\] ")));
    const QStringList fails = lines.filter(QRegularExpression(QStringLiteral("^  \\[FAIL\\] ")));
    EXPECT_EQ(fails, QStringList());
    // The expected number is taken from the printed [PASS] lines, so the tally has to agree with
    // the output and new checks need no change here.
    EXPECT_EQ(lines.last(),
              QStringLiteral(u"✓ Ruz self-test: %1 passed, 0 failed").arg(passes.size()));
    EXPECT_EQ(run.exitCode(), 0);
    // Every section, in its order, each banner after an empty line.
    const QStringList banners = lines.filter(QRegularExpression(QStringLiteral(u"^• ")));
    // Only the first fourteen banners are compared: the rest of the list is appended from the
    // actual output and matches itself. If fewer were printed, nothing is appended and the
    // comparison fails.
    EXPECT_EQ(banners, (QStringList{
                           QStringLiteral(u"• Updates (#24 updates)"),
                           QStringLiteral(u"• Keychain (#24 updates)"),
                           QStringLiteral(u"• First-run setup (#22)"),
                           QStringLiteral(u"• Premium voices"),
                           QStringLiteral(u"• Offline-first proactive fallback (#4)"),
                           QStringLiteral(u"• FallbackTextRecognizer (#4 OCR hook)"),
                           QStringLiteral(u"• withTimeout (#4 bound on cloud requests)"),
                           QStringLiteral(u"• Text direction (RTL-aware polish)"),
                           QStringLiteral(u"• Nikud (#12)"),
                           QStringLiteral(u"• Privacy disclosure copy"),
                           QStringLiteral(u"• Dyslexia reading pane"),
                           QStringLiteral(u"• Document library (#20)"),
                           QStringLiteral(u"• Document resume (#20)"),
                           QStringLiteral(u"• Telemetry (#21)"),
                       }) + banners.mid(14, banners.size() - 14));
    // Starts at 1 because each banner is compared with the line before it.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral(u"• ")))
            EXPECT_EQ(lines[i - 1], QString()) << lines[i].toStdString();
    // A missing banner gives -1. Since each later banner must have a larger index than the one
    // before, its absence fails the comparison as well as a wrong order does.
    const auto at = [&](const QString& banner) { return banners.indexOf(banner); };
    EXPECT_LT(at(QStringLiteral(u"• Telemetry (#21)")),
              at(QStringLiteral(u"• Telemetry disclosure gate")));
    EXPECT_LT(at(QStringLiteral(u"• Telemetry disclosure gate")),
              at(QStringLiteral(u"• Update reminders")));
    EXPECT_LT(at(QStringLiteral(u"• Update reminders")),
              at(QStringLiteral(u"• Account session (1.3.2)")));
    EXPECT_LT(at(QStringLiteral(u"• Account session (1.3.2)")),
              at(QStringLiteral(u"• Telemetry ownership (1.3.2)")));
    EXPECT_EQ(banners.last(), QStringLiteral(u"• Global hotkeys"));
}

// A build without a feed: the bare bundle makes no updater, and there is nothing to configure.
TEST(RuzUpdatesSection, WithoutAFeedChecksTheBareBundleAndSkips) {
    ScopedOutputCapture out;
    RuzSelfTest::runUpdatesSection();
    // The whole output is compared, so the section must stop after the skip line.
    EXPECT_EQ(
        out.lines(),
        (QStringList{
            QString(),
            QStringLiteral(u"• Updates (#24 updates)"),
            QStringLiteral("  [PASS] a bundle with no feed yields no updater"),
            QStringLiteral(u"  [skip] not running from an .app bundle — nothing to configure"),
        }));
}

}  // namespace

namespace {

// Without a Secret Service the secrets live in memory for the run, and the log says so once.
TEST(RuzKeychainSection, WithoutSecretServiceFallsBackToMemoryAndSaysSoOnce) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An address where no bus listens makes the connection fail, whatever desktop the test runs
    // on.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/zeto-bus"));
    // Sends the log to standard error, so it can be searched apart from the report on standard
    // output.
    env.insert(QStringLiteral("ZETO_LOG"), QStringLiteral("stderr"));
    env.remove(QStringLiteral("DISPLAY"));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), {QStringLiteral("--selftest-ruz")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    const QString err = QString::fromUtf8(run.readAllStandardError());
    // Exactly one: a message repeated at every access to a secret would fail as well as a missing
    // one.
    EXPECT_EQ(err.count(QStringLiteral("no usable Secret Service")), 1) << err.toStdString();
    // The round trip still passes, because the fallback in memory can store and return a secret
    // within the run.
    EXPECT_TRUE(out.contains(QStringLiteral("  [PASS] round-trips a secret")));
    EXPECT_TRUE(out.contains(QStringLiteral("  backend: unavailable")));
    // Despite that passed check, the run as a whole has to end with the failure code.
    EXPECT_EQ(run.exitCode(), 1);
}

}  // namespace
