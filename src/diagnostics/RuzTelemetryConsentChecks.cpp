// Which launches are diagnostic, what a diagnostic run captures, and consent with its install id.
#include <QUuid>

#include "BuildSettings.h"
#include "app/LaunchMode.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "telemetry/TelemetryService.h"

namespace zeto::RuzSelfTest {

namespace {

// Each call gets a settings file with a fresh name, so the two services built below do not see
// each other's settings.
std::shared_ptr<Defaults> scratchTelemetryDefaults() {
    return makeScratchDefaults(QStringLiteral("zetoreader-telemetry-"));
}

// The caller keeps its own pointer to `secrets` and can read the store without going through the
// service. `isEnabled` is a function rather than a flag, so the answer can change while the
// service lives.
std::unique_ptr<TelemetryService> makeConsentService(const QString& spool,
                                                     std::shared_ptr<InMemorySecretStore> secrets,
                                                     bool diagnostic,
                                                     std::function<bool()> isEnabled) {
    return std::make_unique<TelemetryService>(
        std::make_shared<TelemetryQueue>(spool), std::nullopt,
        std::make_shared<FakeConnectivity>(true), std::move(secrets), scratchTelemetryDefaults(),
        QString::fromUtf8(build::version), telemetryOSVersion(), diagnostic,
        [] { return std::optional<QString>(); }, std::move(isEnabled));
}

}  // namespace

void runTelemetryConsentChecks() {
    const QString folder = makeScratchFolder(QStringLiteral("zetoreader-telemetry-"));
    check(QStringLiteral("--selftest is a diagnostic mode"),
          isDiagnosticLaunch({QStringLiteral("--selftest")}));
    check(QStringLiteral("--selftest-ruz is a diagnostic mode"),
          isDiagnosticLaunch({QStringLiteral("ZetoReader"), QStringLiteral("--selftest-ruz")}));
    check(QStringLiteral("--dump-l10n-keys is a diagnostic mode"),
          isDiagnosticLaunch({QStringLiteral("--dump-l10n-keys")}));
    check(QStringLiteral("--extract is a diagnostic mode"),
          isDiagnosticLaunch({QStringLiteral("--extract"), QStringLiteral("/tmp/book.pdf")}));
    check(QStringLiteral("a plain launch is not"),
          !isDiagnosticLaunch({QStringLiteral("ZetoReader")}));
    // The guarded service below is given this same value; were it false, that block would test an
    // ordinary launch.
    check(QStringLiteral("the running self-test is itself a diagnostic mode"),
          launchedForDiagnostics());

    // Consent is passed as alwaysTrue, which leaves the diagnostic flag as the thing that has to
    // stop the capture.
    const auto guarded = makeConsentService(folder + QStringLiteral("/guarded.json"),
                                            std::make_shared<InMemorySecretStore>(),
                                            launchedForDiagnostics(), alwaysTrue);
    // Called without asking mayCollect() first: record() itself has to drop the event, which the
    // row count of 0 confirms.
    guarded->record(QStringLiteral("app_launched"),
                    {{QStringLiteral("engine"), QStringLiteral("apple")}});
    if (guarded->mayCollect()) {
        guarded->harvestCrashes();
        guarded->startTimer();
        guarded->flush();
    }
    check(QStringLiteral("a diagnostic run captures nothing"),
          !guarded->mayCollect() && guarded->queue().rowCount() == 0);

    // The lambda shares this box with the test, so writing enabled->value later changes the
    // service's next answer without rebuilding it.
    auto enabled = std::make_shared<Box<bool>>(Box<bool>{true});
    auto secrets = std::make_shared<InMemorySecretStore>();
    // The diagnostic flag is a plain false here, because the self-test's own launch counts as
    // diagnostic and would block the captures below.
    const auto live = makeConsentService(folder + QStringLiteral("/live.json"), secrets, false,
                                         [enabled] { return enabled->value; });
    const TelemetryPropertyMap region{{QStringLiteral("kind"), QStringLiteral("region")}};
    live->record(QStringLiteral("read_started"), region);
    check(QStringLiteral("an opted-in capture is spooled"), live->queue().rowCount() == 1);
    const QList<TelemetryEvent> stored = live->queue().storage().events;
    check(QStringLiteral(u"…and carries only what it was given"),
          !stored.isEmpty() && stored.first().properties == region);
    live->record(QStringLiteral("crash_report"), region);
    live->record(QStringLiteral("session_started"), region);
    check(QStringLiteral("an event name outside the server's closed set is refused"),
          live->queue().rowCount() == 1);
    // QUuid::fromString gives a null id for text it cannot parse, so an empty or malformed install
    // id fails here too.
    const QString id = live->installID();
    check(QStringLiteral("an install id is minted"), !QUuid::fromString(id).isNull());
    check(QStringLiteral(u"…and is stable"), live->installID() == id);
    const QString key = TelemetryService::installIDKey();
    check(QStringLiteral(u"…and lives in the secure store"), secrets->store.value(key) == id);
    // The flag changes first, so that applyEnabledSetting() acts on the new answer.
    enabled->value = false;
    live->applyEnabledSetting();
    check(QStringLiteral("opting out empties the queue"), live->queue().rowCount() == 0);
    check(QStringLiteral("opting out forgets the install id"), !secrets->store.contains(key));
    live->record(QStringLiteral("read_started"), region);
    check(QStringLiteral("nothing is captured after opting out"),
          !live->mayCollect() && live->queue().rowCount() == 0);
    // No applyEnabledSetting() this time: mayCollect() has to notice the change through the
    // function alone.
    enabled->value = true;
    check(QStringLiteral("opting back in re-arms collection"), live->mayCollect());
    // Opting out emptied the queue, so one row is expected here, not two.
    live->record(QStringLiteral("read_started"),
                 {{QStringLiteral("kind"), QStringLiteral("fullScreen")}});
    check(QStringLiteral(u"…and the next event is spooled"), live->queue().rowCount() == 1);
    // The folder goes with everything in it, which covers both spool files.
    removeFixtureFile(folder);
}

}  // namespace zeto::RuzSelfTest
