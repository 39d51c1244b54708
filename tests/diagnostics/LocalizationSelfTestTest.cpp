/*
 * Tests the localization checker in two ways. Small hand-made tables go straight into
 * checkLocalization, whose result and report lines are compared. The shipped tables are checked by
 * starting the built application, whose key dump is then matched against the merged tables of this
 * process.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/LocalizationSelfTest.h"

using namespace zeto;

namespace {

// The first pair swaps the order of its two specifiers in Hebrew and the second holds an escaped
// percent sign; both must be accepted.
const QList<LocalizationTopicTable> goodTables = {
    {QStringLiteral("one"), {{QStringLiteral("%d of %@"), QStringLiteral(u"%@ מתוך %d")}}},
    {QStringLiteral("two"), {{QStringLiteral("%d%% listened"), QStringLiteral(u"%d%% הושמעו")}}},
};

TEST(LocalizationSelfTest, PassesOnConsistentTables) {
    ScopedOutputCapture out;
    EXPECT_EQ(checkLocalization(goodTables, AppLanguage::hebrew, Qt::RightToLeft), 0);
    EXPECT_EQ(out.lines(), (QStringList{QStringLiteral("Localization: 2 Hebrew strings"),
                                        QStringLiteral(u"Language: he (עברית)"),
                                        QStringLiteral(u"Layout direction: right-to-left ✓"),
                                        QStringLiteral(u"✓ Localization self-test passed")}));
}

TEST(LocalizationSelfTest, BrokenHebrewSpecifiersFail) {
    QList<LocalizationTopicTable> tables = goodTables;
    // Changes a copy, so goodTables stays intact for the other tests. The Hebrew text loses its
    // %d.
    tables[0].pairs[0].second = QStringLiteral(u"%@ מתוך");
    ScopedOutputCapture out;
    EXPECT_EQ(checkLocalization(tables, AppLanguage::hebrew, Qt::RightToLeft), 1);
    // Specifiers are listed in sorted order, not as they occur: "%d of %@" is reported as "%@",
    // "%d".
    EXPECT_TRUE(out.lines().contains(
        QStringLiteral(u"  ✗ format specifiers [\"%@\", \"%d\"] → [\"%@\"] for “%d of %@”")));
    EXPECT_EQ(out.lines().last(), QStringLiteral(u"✗ Localization self-test failed (1 issue(s))"));
}

TEST(LocalizationSelfTest, ReportsDuplicatesEmptiesLongKeysAndDirection) {
    const QString longKey = QString(70, QLatin1Char('a'));
    const QList<LocalizationTopicTable> tables = {
        {QStringLiteral("one"),
         {{QStringLiteral("Dup"), QStringLiteral(u"א")}, {longKey, QStringLiteral("  ")}}},
        {QStringLiteral("two"), {{QStringLiteral("Dup"), QStringLiteral(u"ב")}}},
        {QStringLiteral("three"), {{QStringLiteral("Dup"), QStringLiteral(u"ג")}}},
    };
    ScopedOutputCapture out;
    // Four problems still give 1, so the result is a status and not a count of issues.
    EXPECT_EQ(checkLocalization(tables, AppLanguage::english, Qt::RightToLeft), 1);
    const QStringList& lines = out.lines();
    // "Dup" stands in three tables, and each occurrence after the first is named, hence twice.
    EXPECT_TRUE(lines.contains(QStringLiteral(u"  ✗ duplicate keys across tables: Dup, Dup")));
    // Two blanks count as an empty translation, and the 70-character key is cut to 60 plus an
    // ellipsis.
    EXPECT_TRUE(lines.contains(QStringLiteral(u"  ✗ empty translation for “") +
                               QString(60, QLatin1Char('a')) + QStringLiteral(u"…”")));
    EXPECT_TRUE(lines.contains(QStringLiteral(u"  ✗ Qt layout direction is RTL, expected LTR")));
    // The line confirming the direction must be absent when the direction is wrong.
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Layout direction:")));
}

TEST(LocalizationSelfTest, ShippedTablesPassAndKeyDumpMatchesThem) {
    QProcess run;
    run.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), {QStringLiteral("--selftest-l10n")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().constData();

    QProcess dump;
    dump.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), {QStringLiteral("--dump-l10n-keys")});
    ASSERT_TRUE(dump.waitForFinished(30000));
    EXPECT_EQ(dump.exitCode(), 0);
    QStringList keys = QString::fromUtf8(dump.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The line feed after the last key leaves an empty final element, which would make the count
    // one too high.
    if (!keys.isEmpty() && keys.last().isEmpty())
        keys.removeLast();
    const QHash<QString, QString> merged = mergeLocalizationTables(localizationTopicTables());
    EXPECT_EQ(keys.size(), merged.size());
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted);
    // The dump writes a line feed inside a key as a backslash and an n, keeping one key per line.
    // It is turned back before the lookup, on a copy because replace modifies the string.
    for (QString key : keys)
        EXPECT_TRUE(merged.contains(key.replace(QStringLiteral("\\n"), QStringLiteral("\n"))));
}

}  // namespace
