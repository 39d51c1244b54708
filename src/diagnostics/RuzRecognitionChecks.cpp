/*
 * Exercises the cloud-then-local OCR fallback with fakes, and the hook that reports cloud
 * failures. The first section checks which recogniser answers when the device is offline, online,
 * or online with a failing primary. The second gives the recognisers a hook that appends to an
 * ErrorLog and checks what was reported. In both, readBlank drives the read and must run before
 * calls or errors are looked at.
 */
#include "diagnostics/AwaitSynchronously.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RecognitionFakes.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "recognition/FallbackTextRecognizer.h"
#include "recognition/ProxyOCRClient.h"
#include "recognition/SettingsDrivenTextRecognizer.h"
#include "speech/CloudFailureTaxonomy.h"

namespace zeto::RuzSelfTest {
namespace {

RecognizedText text(const QString& s) {
    return {s, {}};
}

// The string a recogniser reads from the blank capture; none when it fails.
std::optional<QString> readBlank(const std::shared_ptr<TextRecognizing>& recognizer) {
    // Catching everything turns a failure into nullopt, which equals no string, so a check that
    // compares the result with a text fails instead of ending the run.
    try {
        return awaitSynchronously(
                   [recognizer] { return recognizer->recognize(makeBlankCapture()); })
            .string;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

void runFallbackTextRecognizerSection() {
    printLine(QStringLiteral("\n• FallbackTextRecognizer (#4 OCR hook)"));
    {
        auto cloud = std::make_shared<FakeCloudOCR>("cloud", text("cloud"));
        auto local = std::make_shared<FakeOCR>("local", text("local"));
        auto r = std::make_shared<FallbackTextRecognizer>(
            cloud, local, std::make_shared<FakeConnectivity>(false));
        // The text alone would not show that the cloud was skipped, since a failed attempt also
        // ends on local; the zero call count does.
        check(QStringLiteral(u"offline → local answers, primary not even tried"),
              readBlank(r) == QStringLiteral("local") && cloud->calls() == 0);
    }
    {
        auto cloud = std::make_shared<FakeCloudOCR>("cloud", text("cloud"));
        auto r = std::make_shared<FallbackTextRecognizer>(
            cloud, std::make_shared<FakeOCR>("local", text("local")),
            std::make_shared<FakeConnectivity>(true));
        check(QStringLiteral(u"online → primary used"), readBlank(r) == QStringLiteral("cloud"));
    }
    {
        auto cloud = std::make_shared<FakeCloudOCR>("cloud", std::nullopt);
        auto r = std::make_shared<FallbackTextRecognizer>(
            cloud, std::make_shared<FakeOCR>("local", text("local")),
            std::make_shared<FakeConnectivity>(true));
        // The count of 1 tells this from the offline path, which gives the same text with 0 calls.
        check(QStringLiteral(u"primary throws → local answers"),
              readBlank(r) == QStringLiteral("local") && cloud->calls() == 1);
    }
}

void runRecognitionFallbackReportChecks() {
    using Cause = CloudFailure::Cause;
    const auto local = std::make_shared<ScriptedRecognizer>("local", text("local"));
    const auto hosted = [](std::exception_ptr error) {
        return std::make_shared<ScriptedNetworkRecognizer>("cloud", std::move(error));
    };
    // The hook holds its own shared pointer to the log, so the log lives as long as the recogniser
    // can report to it.
    const auto logInto = [](const std::shared_ptr<ErrorLog>& log) {
        return [log](const std::exception_ptr& e) { log->append(e); };
    };
    {
        auto log = std::make_shared<ErrorLog>();
        auto r = std::make_shared<FallbackTextRecognizer>(
            hosted(std::make_exception_ptr(ProxyOCRClient::ProxyOCRError::server(402))), local,
            std::make_shared<AlwaysOnlineConnectivity>(), logInto(log));
        check(QStringLiteral("an OCR 402 still reads on-device"),
              readBlank(r) == QStringLiteral("local"));
        const QList<std::exception_ptr> errors = log->errors();
        // The expected value comes from the shared status mapping; httpStatus is tested as well so
        // that a mapping that lost the 402 could not match itself.
        const CloudFailure expected = cloudFailureForStatus(402);
        check(QStringLiteral(u"…and reports the failure exactly once, as 402"),
              errors.size() == 1 && describeCloudFailure(errors.first()) == expected &&
                  expected.httpStatus == 402);
    }
    {
        // The hosted fake carries an error, so an attempt would leave an entry in the log, as in
        // the 402 case; an empty log shows that none was made.
        auto log = std::make_shared<ErrorLog>();
        auto r = std::make_shared<FallbackTextRecognizer>(
            hosted(std::make_exception_ptr(
                ProxyOCRClient::ProxyOCRError::network(QStringLiteral("offline")))),
            local, std::make_shared<PricingOffline>(), logInto(log));
        readBlank(r);
        check(QStringLiteral(
                  u"the proactive offline skip is not a failed request — nothing reported"),
              log->errors().isEmpty());
    }
    {
        auto log = std::make_shared<ErrorLog>();
        AppSettings settings;
        settings.ocrEngine = OCREngineKind::cloudPremium;
        // settings is copied into the closure, so later edits to the local would not reach the
        // recogniser; the engine must be set before this line.
        auto r = std::make_shared<SettingsDrivenTextRecognizer>(
            local, [settings] { return settings; }, makeFailingHostedOCR, logInto(log));
        readBlank(r);
        const QList<std::exception_ptr> errors = log->errors();
        check(QStringLiteral(
                  u"the settings-driven recognizer passes the hook through (503 → provider_error)"),
              !errors.isEmpty() &&
                  describeCloudFailure(errors.first()) == CloudFailure{Cause::providerError, 503});
    }
}

}  // namespace zeto::RuzSelfTest
