// "Telemetry disclosure gate": nothing is uploaded before the disclosure was shown, opting out
// deletes what was held, a diagnostic run never counts as having shown it; and the copy that
// discloses telemetry says it is linked to the account, never that it is anonymous.
#include "BuildSettings.h"
#include "app/UpdateReminders.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RunLoopWaits.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "diagnostics/RuzStubSessions.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "foundation/Localization.h"
#include "telemetry/TelemetryService.h"

namespace zeto::RuzSelfTest {

namespace {

// Prefix handed to both the scratch defaults and the scratch folder below.
const QString kScratch = QStringLiteral("zetoreader-disclosure-");

std::shared_ptr<Defaults> makeDisclosureDefaults() {
    return makeScratchDefaults(kScratch);
}

// Builds the real service around fakes. The queue, defaults and secrets are shared pointers, so a
// check keeps its own handle and can look at what the service stored. Passing std::nullopt for the
// uploader gives a service that has nothing to send with.
std::unique_ptr<TelemetryService> makeDisclosureService(
    std::shared_ptr<TelemetryQueue> queue, std::shared_ptr<Defaults> defaults,
    std::shared_ptr<SecretStoring> secrets, std::optional<TelemetryUploader> uploader,
    bool diagnostic = false, std::function<bool()> isEnabled = alwaysTrue) {
    return std::make_unique<TelemetryService>(
        std::move(queue), std::move(uploader), std::make_shared<StubOnline>(), std::move(secrets),
        std::move(defaults), QString::fromUtf8(build::version), telemetryOSVersion(), diagnostic,
        [] { return std::optional<QString>(); }, std::move(isEnabled));
}

// Returns nothing, so a wait that ends with rows still in the queue is not reported here. Callers
// must test rowCount() again afterwards, as the checks below do.
void waitForSpool(TelemetryQueue& queue) {
    waitUntil([&queue] { return queue.rowCount() == 0; });
}

// Runs four scenarios: first showing, relaunch, opt-out and diagnostic run. The first two share
// one stub transport, one defaults store and one secret store, so the request count is cumulative:
// 0 before the notice, 1 after it, still 1 after a second showing, 2 after the relaunch. Adding an
// upload in between shifts every later number.
void runDisclosureBehaviourChecks() {
    const QString folder = makeScratchFolder(kScratch);
    const std::shared_ptr<StubHttpTransport> stub = makeStubTelemetrySession();
    // The .invalid top-level domain is reserved and never resolves, and requests go to the stub
    // transport, which counts them.
    const TelemetryUploader uploader{QUrl(QStringLiteral("https://telemetry.zetoreader.invalid/")),
                                     [] { return QStringLiteral("selftest-access-token"); }, stub};
    const QString installKey = TelemetryService::installIDKey();
    const QString shownKey = TelemetryService::disclosureShownKey();
    const TelemetryPropertyMap region{{QStringLiteral("kind"), QStringLiteral("region")}};

    const std::shared_ptr<Defaults> d1 = makeDisclosureDefaults();
    auto s1 = std::make_shared<InMemorySecretStore>();
    auto q1 = std::make_shared<TelemetryQueue>(folder + QStringLiteral("/held.json"));
    const auto t1 = makeDisclosureService(q1, d1, s1, uploader);
    check(QStringLiteral("a fresh computer has not been shown the telemetry disclosure"),
          !d1->boolean(shownKey));
    check(QStringLiteral(u"…so it may collect but may not upload"),
          t1->mayCollect() && !t1->mayUpload());
    check(QStringLiteral(u"…and the ready HUD is asked to carry the notice"),
          t1->needsDisclosure());
    t1->record(QStringLiteral("read_started"), region);
    t1->flush();
    // Nothing happening gives no condition to wait for, so a fixed pause gives a wrong upload time
    // to show up before the count is read.
    settle(300);
    check(QStringLiteral("no upload before the disclosure is shown"), stub->requestCount() == 0);
    check(QStringLiteral("the event captured before it is held in the spool, not dropped"),
          q1->rowCount() == 1);
    // Has to be read before the disclosure is marked as shown, since the claim is only about the
    // time before it.
    check(QStringLiteral("no install id is minted before the disclosure"), !s1->get(installKey));
    // No flush follows this call, so the single request counted below shows that marking the
    // notice as shown is itself enough to send the held event.
    t1->markDisclosureShown();
    waitForSpool(*q1);
    check(QStringLiteral("showing the disclosure sends what was held, in one upload"),
          stub->requestCount() == 1 && q1->rowCount() == 0);
    // Reads the flag through the service and through d1, which shows that the service wrote to the
    // store it was given.
    check(QStringLiteral(u"…and remembers it was shown"),
          t1->defaults().boolean(shownKey) && d1->boolean(shownKey));
    check(QStringLiteral(u"…so the notice is not asked for again"), !t1->needsDisclosure());
    t1->markDisclosureShown();
    settle(200);
    check(QStringLiteral("showing it a second time uploads nothing new"),
          stub->requestCount() == 1);

    // A relaunch is played by a second service with a new queue file but the same defaults and
    // secrets. What it knows about the disclosure can therefore come only from what t1 stored in
    // d1.
    auto q2 = std::make_shared<TelemetryQueue>(folder + QStringLiteral("/relaunch.json"));
    const auto t2 = makeDisclosureService(q2, d1, s1, uploader);
    t2->record(QStringLiteral("read_started"),
               {{QStringLiteral("kind"), QStringLiteral("fullScreen")}});
    t2->flush();
    waitForSpool(*q2);
    check(QStringLiteral("after a relaunch the disclosure is remembered and uploads resume"),
          t2->mayUpload() && stub->requestCount() == 2 && q2->rowCount() == 0);

    // The flag is shared with the callback, so flipping it here changes what the service sees the
    // next time it asks. This scenario takes fresh defaults because d1 already records the
    // disclosure as shown, and no uploader, so an emptied queue cannot be the result of a send.
    auto enabled = std::make_shared<bool>(true);
    auto q3 = std::make_shared<TelemetryQueue>(folder + QStringLiteral("/optout.json"));
    const auto t3 =
        makeDisclosureService(q3, makeDisclosureDefaults(), std::make_shared<InMemorySecretStore>(),
                              std::nullopt, false, [enabled] { return *enabled; });
    t3->record(QStringLiteral("read_started"), region);
    *enabled = false;
    // Setting the bool notifies nobody; this call is what makes the service act on the new value.
    t3->applyEnabledSetting();
    check(QStringLiteral("opting out before the disclosure still deletes what was held"),
          q3->rowCount() == 0);
    check(QStringLiteral(u"…and an opted-out user is not shown the notice"),
          !t3->needsDisclosure());

    // Needs defaults of its own, as d1 already holds the flag and would hide the result. The final
    // true is the diagnostic argument.
    const std::shared_ptr<Defaults> d4 = makeDisclosureDefaults();
    const auto t4 =
        makeDisclosureService(std::make_shared<TelemetryQueue>(folder + QStringLiteral("/d.json")),
                              d4, std::make_shared<InMemorySecretStore>(), std::nullopt, true);
    t4->markDisclosureShown();
    check(QStringLiteral("a diagnostic run never records the disclosure as shown"),
          !d4->boolean(shownKey));
    // Comes last because the queues above keep their files in this folder.
    removeFixtureFile(folder);
}

// Works on the Hebrew table, whose keys are the English strings and whose values are the
// translations, so one pass covers both languages.
void runDisclosureWordingChecks() {
    const QHash<QString, QString> table = Localization::shared().tables.value(AppLanguage::hebrew);
    QList<QPair<QString, QString>> disclosures;
    // The phrase alone would also match the checkbox label "Send usage statistics and crash
    // reports". That label is 39 characters long, so the limit of 60 leaves it out and keeps the
    // longer texts. A QHash has no fixed order, so nothing below may rely on the order of this
    // list.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.key().contains(QStringLiteral("usage statistics and crash reports")) &&
            it.key().size() > 60)
            disclosures.append({it.key(), it.value()});
    // std::all_of is true for an empty range, so the emptiness test keeps the wording checks from
    // passing when no disclosure was found.
    auto every = [&disclosures](auto test) {
        return !disclosures.isEmpty() &&
               std::all_of(disclosures.cbegin(), disclosures.cend(),
                           [&](const auto& entry) { return test(entry.first, entry.second); });
    };
    check(QStringLiteral("no English UI string calls telemetry anonymous"),
          std::none_of(table.keyBegin(), table.keyEnd(), [](const QString& key) {
              return key.contains(QStringLiteral("anonymous"), Qt::CaseInsensitive);
          }));
    check(QStringLiteral(u"…and no Hebrew one does either"),
          std::none_of(table.cbegin(), table.cend(), [](const QString& value) {
              // A word stem rather than a full word, so forms with different endings match too.
              return value.contains(QStringLiteral(u"אנונימ"));
          }));
    // An exact count: adding a fourth long text with this phrase, or rewording one so that it
    // loses the phrase, fails here.
    check(
        QStringLiteral("the About text, the HUD notice and the onboarding all disclose telemetry"),
        disclosures.size() == 3);
    check(QStringLiteral("each says, in English, that it is linked to your account"),
          every([](const QString& en, const QString&) {
              return en.contains(QStringLiteral("linked to your account"));
          }));
    check(QStringLiteral(u"…and in Hebrew"), every([](const QString&, const QString& he) {
              return he.contains(QStringLiteral(u"משויכים לחשבון שלכם"));
          }));
    // Only texts that mention images in English are tested for the Hebrew word. imagesInHebrew
    // starts as true and would stay so with no match, which is why the check also demands exactly
    // two entries; the third disclosure makes no claim about images.
    qsizetype imageEntries = 0;
    bool imagesInHebrew = true;
    for (const auto& [en, he] : disclosures)
        if (en.contains(QStringLiteral("any image"))) {
            ++imageEntries;
            imagesInHebrew = imagesInHebrew && he.contains(QStringLiteral(u"תמונות"));
        }
    check(QStringLiteral("the full disclosure and the notice rule out images as well as text, in "
                         "both languages"),
          imageEntries == 2 && imagesInHebrew);
    // value() returns an empty string for an unknown key, so this fails if the English label
    // changes as well as if the translation does.
    check(QStringLiteral("the checkbox no longer says anonymous"),
          table.value(QStringLiteral("Send usage statistics and crash reports")) ==
              QStringLiteral(u"שליחת נתוני שימוש ודיווחי קריסה"));
}

}  // namespace

// The feedback checks print a heading of their own, so they have to run before the update
// reminders heading; otherwise that check would appear under the wrong title.
void runDisclosureGateSections() {
    printLine(QStringLiteral(u"\n• Telemetry disclosure gate"));
    runDisclosureBehaviourChecks();
    runDisclosureWordingChecks();
    runSelectionCapChecks();
    runFeedbackFallbackChecks();
    printLine(QStringLiteral(u"\n• Update reminders"));
    const auto reminders = std::make_unique<UpdateReminders>();
    check(QStringLiteral("scheduled update alerts use the update framework's gentle reminders"),
          reminders->supportsGentleScheduledUpdateReminders());
}

}  // namespace zeto::RuzSelfTest
