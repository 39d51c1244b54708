/*
 * Runs sample texts through neutralizeSpokenQuotes and prints each input beside its output. A case
 * passes when the length is unchanged and none of four double-quote marks remains. A last test
 * demands that quote-free text comes back identical.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "speech/SpokenQuotes.h"

#include <QList>
#include <QSet>

namespace zeto {

namespace {

bool containsAnyScalar(const QString& text, const QSet<char32_t>& scalars) {
    for (const uint scalar : text.toUcs4()) {
        if (scalars.contains(char32_t(scalar)))
            return true;
    }
    return false;
}

}  // namespace

bool runQuoteNeutralizationSection() {
    printLine(QStringLiteral("\n── Spoken-text quote neutralization ") +
              QString(19, QChar(0x2500)));
    const QSet<char32_t> forbidden{0x0022, 0x201C, 0x201D, 0x05F4};
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("acronym gershayim (straight)"), QStringLiteral("דו\"ח על ארה\"ב")},
        {QStringLiteral("Hebrew gershayim U+05F4"), QStringLiteral("צה\u05F4ל")},
        {QStringLiteral("curly quotes around a word"), QStringLiteral("\u201Cשלום\u201D עולם")},
        {QStringLiteral("no quotes → unchanged"), QStringLiteral("שלום עולם 123")},
    };
    bool allPassed = true;
    for (const auto& [label, input] : cases) {
        const QString output = neutralizeSpokenQuotes(input);
        // Size counts UTF-16 units, so a quote has to be replaced one for one; deleting it would
        // fail here.
        const bool ok = output.size() == input.size() && !containsAnyScalar(output, forbidden);
        allPassed = allPassed && ok;
        printLine(
            QStringLiteral("  [%1] %2: \"%3\" → \"%4\"")
                .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), label, input, output));
    }
    // The loop would accept quote-free text whose letters had changed, as long as the length held.
    // Only this comparison catches that, and it fails the section whatever the cases said.
    const QString quoteFree = QStringLiteral("שלום עולם 123");
    if (neutralizeSpokenQuotes(quoteFree) != quoteFree) {
        printLine(QStringLiteral("  [FAIL] quote-free input was altered"));
        return false;
    }
    return allPassed;
}

}  // namespace zeto
