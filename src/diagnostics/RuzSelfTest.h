#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "speech/CloudFailure.h"

namespace zeto {
class ImportedDocument;
}

// The extended console self-test: counted checks over a fixed list of sections.
namespace zeto::RuzSelfTest {

extern std::int64_t passed;
extern std::int64_t failed;

// One counted check: "  [PASS] label" or "  [FAIL] label".
void check(const QString& label, bool ok);

// Prints the banner, runs every section and the tally; returns the exit status.
int runAll();

// runAll, then ends the process with its status.
[[noreturn]] void run();

// The sections, in the runner's order (each prints its own banner).
void runUpdatesSection();
void runKeychainSection();
void runFirstRunSetupSection();           // #22
void runPremiumVoicesSection();           // #4
void runOfflineFirstFallbackSection();    // #5
void runFallbackTextRecognizerSection();  // #6
void runWithTimeoutSection();             // #7
void runTextDirectionSection();           // #8
void runNikudSection();                   // #9
void runPrivacyDisclosureSection();       // #10
void runDyslexiaPaneSection();            // #11
void runDocumentLibrarySection();         // #12
// Its groups, each given the section's fixture document.
void runLibraryStoreChecks(const ImportedDocument& document);
void runLibraryResumeChecks(const ImportedDocument& document);
void runDocumentResumeSection(const ImportedDocument& document);
void runPausedSpeedChecks();
void runTelemetrySection();           // #13
void runTelemetryContractSection();   // #14
void runDisclosureGateSections();     // #15
void runTelemetryOwnershipSection();  // #17
void runGlobalHotkeysSection();       // the last section
// The groups of the telemetry section, in its order.
void runTelemetryWireContractChecks();
void runCrashReportChecks();
void runTelemetrySpoolChecks();
void runTelemetrySpoolRaceChecks();
void runTelemetryConsentChecks();
// The recognition half of the cloud fallback reporting checks, which end the telemetry contract
// section (#14) with the speech half.
void runRecognitionFallbackReportChecks();
void runAccountSessionSection();  // #16
// The account section's refresh that timed out on its stubbed transport, as the cloud-failure
// taxonomy classifies what it threw (none when it did not fail).
std::optional<CloudFailure> timedOutRefreshFailure();
// The selection and feedback parts of the disclosure-gate sections (#15), for that entry to call.
void runSelectionCapChecks();
void runFeedbackFallbackChecks();

}  // namespace zeto::RuzSelfTest
