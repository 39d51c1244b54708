/*
 * Checks the translation tables and the interface direction, prints a report and turns the result
 * into an exit status. Problems are gathered in one list and printed together before the verdict,
 * so a single run shows them all. The check gets its tables, language and direction as arguments;
 * only the command's entry point reads the application's own state and ends the process.
 */
#include "diagnostics/LocalizationSelfTest.h"

#include <QGuiApplication>
#include <cstdlib>

#include "diagnostics/ConsoleOutput.h"

namespace zeto {
namespace {

// Keeps an issue on one line: newlines become spaces, and a key over 60 characters is cut to its
// first 60 with an ellipsis. A key of exactly 60 is shown whole.
QString quoted(const QString& key) {
    QString flat = key;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flat.size() <= 60)
        return QStringLiteral(u"“") + flat + QStringLiteral(u"”");
    return QStringLiteral(u"“") + flat.left(60) + QStringLiteral(u"…”");
}

QString listed(const QStringList& specifiers) {
    QStringList parts;
    for (const QString& s : specifiers) parts << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

int checkLocalization(const QList<LocalizationTopicTable>& tables, AppLanguage language,
                      Qt::LayoutDirection layoutDirection) {
    QStringList issues;
    // Looked for before merging, because the merged hash holds one value per key and would hide a
    // repeat.
    const QStringList duplicates = duplicateLocalizationKeys(tables);
    if (!duplicates.isEmpty())
        issues << QStringLiteral("duplicate keys across tables: ") +
                      duplicates.join(QStringLiteral(", "));

    const QHash<QString, QString> merged = mergeLocalizationTables(tables);
    // A QHash has no fixed order, so the order of the issues can differ between runs.
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        // A translation of nothing but white space counts as empty. The same entry can raise a
        // second issue below if its key has specifiers.
        if (it.value().trimmed().isEmpty())
            issues << QStringLiteral("empty translation for ") + quoted(it.key());
        const QStringList keySpecs = formatSpecifiers(it.key());
        const QStringList valueSpecs = formatSpecifiers(it.value());
        // Lists compare by content and order: the two texts must yield the same specifiers in the
        // same sequence.
        if (keySpecs != valueSpecs)
            issues << QStringLiteral("format specifiers ") + listed(keySpecs) +
                          QStringLiteral(u" → ") + listed(valueSpecs) + QStringLiteral(" for ") +
                          quoted(it.key());
    }

    printLine(QStringLiteral("Localization: ") + QString::number(merged.size()) +
              QStringLiteral(" Hebrew strings"));
    const bool hebrew = language == AppLanguage::hebrew;
    printLine(hebrew ? QStringLiteral(u"Language: he (עברית)")
                     : QStringLiteral("Language: en (English)"));
    const Qt::LayoutDirection expected = hebrew ? Qt::RightToLeft : Qt::LeftToRight;
    auto name = [](Qt::LayoutDirection d) {
        return d == Qt::RightToLeft ? QStringLiteral("RTL") : QStringLiteral("LTR");
    };
    if (layoutDirection == expected) {
        printLine(hebrew ? QStringLiteral(u"Layout direction: right-to-left ✓")
                         : QStringLiteral(u"Layout direction: left-to-right ✓"));
    } else {
        issues << QStringLiteral("Qt layout direction is ") + name(layoutDirection) +
                      QStringLiteral(", expected ") + name(expected);
    }

    if (issues.isEmpty()) {
        printLine(QStringLiteral(u"✓ Localization self-test passed"));
        return 0;
    }
    for (const QString& issue : issues) printLine(QStringLiteral(u"  ✗ ") + issue);
    printLine(QStringLiteral(u"✗ Localization self-test failed (") +
              QString::number(issues.size()) + QStringLiteral(" issue(s))"));
    return 1;
}

void runLocalizationSelfTest() {
    // std::exit does not unwind the stack, so destructors of locals in the callers do not run.
    std::exit(checkLocalization(localizationTopicTables(), Localization::shared().language,
                                QGuiApplication::layoutDirection()));
}

}  // namespace zeto
