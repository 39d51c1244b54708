/*
 * Runs the self-test sections in a fixed order and turns their results into an exit status.
 * Sections report through check, which adds to one of two global counters; runAll reads both once
 * the last section has returned.
 */
#include "diagnostics/RuzSelfTest.h"

#include <cstdlib>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSpeechFallbackChecks.h"

namespace zeto::RuzSelfTest {

// runAll does not reset these, so a second run in the same process would add to the first tally.
std::int64_t passed = 0;
std::int64_t failed = 0;

void check(const QString& label, bool ok) {
    if (ok) {
        ++passed;
        printLine(QStringLiteral("  [PASS] ") + label);
    } else {
        ++failed;
        printLine(QStringLiteral("  [FAIL] ") + label);
    }
}

int runAll() {
    printLine(QStringLiteral(u"── ZetoReader Ruz self-test ") + QString(25, QChar(0x2500)));
    printLine(QStringLiteral("flavor: ruz"));

    // Fixed order; a section joins this list when the subsystem it checks exists.
    runUpdatesSection();
    runKeychainSection();
    runFirstRunSetupSection();
    runPremiumVoicesSection();
    runOfflineFirstFallbackSection();
    runFallbackTextRecognizerSection();
    runWithTimeoutSection();
    runTextDirectionSection();
    runNikudSection();
    runPrivacyDisclosureSection();
    runDyslexiaPaneSection();
    runDocumentLibrarySection();
    runTelemetrySection();
    runTelemetryContractSection();
    runDisclosureGateSections();
    runAccountSessionSection();
    runTelemetryOwnershipSection();
    runGlobalHotkeysSection();

    printLine(QStringLiteral("\n") + (failed == 0 ? QChar(0x2713) : QChar(0x2717)) +
              QStringLiteral(" Ruz self-test: ") + QString::number(passed) +
              QStringLiteral(" passed, ") + QString::number(failed) + QStringLiteral(" failed"));
    // Not the count itself: POSIX keeps the low 8 bits of a status, so 256 failures would read as
    // 0.
    return failed != 0 ? 1 : 0;
}

void run() {
    std::exit(runAll());
}

}  // namespace zeto::RuzSelfTest
