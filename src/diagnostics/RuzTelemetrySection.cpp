// "Telemetry (#21)": the wire contract, crash reports, buckets, the spool and consent.
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "telemetry/CrashReportReader.h"
#include "telemetry/TelemetryBatch.h"

namespace zeto::RuzSelfTest {

namespace {

// The space matters: a property value containing one is dropped, while a version is free text that
// has to reach the batch and come out of sanitizeTelemetryText() unchanged.
const QString kFixtureOSVersion = QStringLiteral("Ubuntu 24.04");

// Takes its limits from telemetryCharacterEdges(), so moving an edge there also moves the labels
// that runBucketChecks() spells out. A length of 1500, for instance, must give "1000-4999".
QString characterBucket(qint64 n) {
    return telemetryBucket(n, telemetryCharacterEdges());
}

// The count edges double from step to step and are far lower than the character ones: 3 falls in
// "2-3", 64 opens "64-127", and 9999 lands in the open top "256+".
QString countBucket(qint64 n) {
    return telemetryBucket(n, telemetryCountEdges());
}

// As sets, two key lists compare without regard to order, yet a missing key and an extra key both
// make them differ. The exact-field checks below depend on that.
QSet<QString> keysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return {keys.cbegin(), keys.cend()};
}

// Probes the edges from both sides, where an off-by-one would show: 99 must stay in "1-99" and 100
// must open "100-499". Zero and negative lengths share the label "0".
void runBucketChecks() {
    check(QStringLiteral(u"nothing read → 0"), characterBucket(0) == u"0");
    check(QStringLiteral("a negative length can't escape the buckets"),
          characterBucket(-1) == u"0");
    check(QStringLiteral(u"1 char → the first bucket"), characterBucket(1) == u"1-99");
    check(QStringLiteral("99 is still the first bucket"), characterBucket(99) == u"1-99");
    check(QStringLiteral("100 opens the next one"), characterBucket(100) == u"100-499");
    check(QStringLiteral("a page is 1000-4999"), characterBucket(1500) == u"1000-4999");
    check(QStringLiteral("the top bucket is open-ended"), characterBucket(5000000) == u"100000+");
    check(QStringLiteral("counts bucket by powers of two"), countBucket(3) == u"2-3");
    check(QStringLiteral(u"…including the exact power"), countBucket(64) == u"64-127");
    check(QStringLiteral(u"…and the open top"), countBucket(9999) == u"256+");
    // Starts at 1 because 0 is reported as the plain label "0". The flag is also part of the loop
    // condition, so the first exact label ends the search and stays recorded as a failure.
    bool neverExact = true;
    for (int n = 1; n <= 5000 && neverExact; ++n)
        neverExact = characterBucket(n) != QString::number(n);
    check(QStringLiteral("no bucket is ever an exact count"), neverExact);
}

}  // namespace

// Builds one event and one crash, puts them through the payload builder and compares the resulting
// JSON with literal names and values. The literals are the contract: renaming a field in the
// builder has to fail here, so they are written out and not taken from the code under test.
void runTelemetryWireContractChecks() {
    // As epoch seconds this is 2023-11-14 22:13:20 UTC, the instant the occurredAt check expects
    // in its ISO form.
    const double fixtureDate = 1700000000;
    const TelemetryEvent e1{
        newTelemetryID(), QStringLiteral("read_started"), wholeTelemetrySeconds(fixtureDate),
        sanitizeTelemetryProperties({{QStringLiteral("kind"), QStringLiteral("region")},
                                     {QStringLiteral("characters"), characterBucket(1200)}}),
        std::nullopt};
    // Goes through serialized text and back, not just through a QJsonObject, so loss in writing or
    // parsing numbers and strings shows up too. Text that doesn't parse yields an empty object.
    const std::optional<TelemetryEvent> decoded = TelemetryEvent::fromJson(
        QJsonDocument::fromJson(QJsonDocument(e1.toJson()).toJson()).object());
    // An empty optional compares unequal to any event, so a failed decode fails here. The checks
    // that follow test decoded before they dereference it.
    check(QStringLiteral("event round-trips through JSON"), decoded == e1);
    check(QStringLiteral("the spooled timestamp is epoch seconds"),
          decoded && decoded->timestamp == 1700000000);
    check(QStringLiteral("properties survive as strings"),
          decoded && decoded->properties.value(QStringLiteral("kind")) == u"region");
    check(QStringLiteral("the idempotency key survives the spool"),
          decoded && decoded->id == e1.id);
    check(QStringLiteral("the idempotency key is a uuid"), !QUuid::fromString(e1.id).isNull());
    // Two events made with the same arguments, so only the generated id can tell them apart.
    const TelemetryEvent e2 = makeFixtureEvent();
    const TelemetryEvent e3 = makeFixtureEvent();
    check(QStringLiteral("every event gets its own id"), e2.id != e3.id);

    // Even the uptime is passed as the string "903", because a property map holds nothing but
    // strings.
    const TelemetryCrash c1(
        newTelemetryID(), TelemetryCrash::Kind::fatalError,
        QStringLiteral("ZetoReader.ReadingSession.advance+8"), wholeTelemetrySeconds(fixtureDate),
        {QStringLiteral("ZetoReader.ReadingSession.advance+8"),
         QStringLiteral("libsystem_kernel.dylib+0xe00c")},
        sanitizeTelemetryProperties(
            {{QStringLiteral("exception_type"), QStringLiteral("EXC_BREAKPOINT")},
             {QStringLiteral("uptime_seconds"), QStringLiteral("903")}}));
    // The install id is given in upper case so that the lower-case check below proves a
    // conversion. A single event and a single crash make the first element of each array the one
    // to inspect.
    const TelemetryBatch batch{QStringLiteral("6F1C4B2E-0000-4000-8000-000000000001"),
                               QStringLiteral("2.1.0"),
                               kFixtureOSVersion,
                               {e1},
                               {c1}};
    const QJsonObject payload = buildTelemetryPayload(batch);
    // On an empty array first() gives an undefined value and toObject() then an empty object, so a
    // row missing from the payload surfaces as a failed key comparison.
    const QJsonObject eventObject =
        payload.value(QStringLiteral("events")).toArray().first().toObject();
    const QJsonObject crashObject =
        payload.value(QStringLiteral("crashes")).toArray().first().toObject();
    // Props that can't be read become an empty map. The size test further down is what turns that
    // into a failure, since a rule about every property says little when there are none.
    const TelemetryPropertyMap props =
        telemetryPropertiesFromJson(eventObject.value(QStringLiteral("props")))
            .value_or(TelemetryPropertyMap());

    check(
        QStringLiteral("the batch has exactly the server's six fields"),
        keysOf(payload) == QSet<QString>{QStringLiteral("installId"), QStringLiteral("platform"),
                                         QStringLiteral("appVersion"), QStringLiteral("osVersion"),
                                         QStringLiteral("events"), QStringLiteral("crashes")});
    check(QStringLiteral("the batch is JSON-serializable"),
          QJsonDocument::fromJson(QJsonDocument(payload).toJson()).isObject());
    check(QStringLiteral("the platform tag is the server's vocabulary"),
          payload.value(QStringLiteral("platform")).toString() == u"linux");
    check(QStringLiteral("the install id is a canonical lower-case uuid"),
          payload.value(QStringLiteral("installId")).toString() ==
              u"6f1c4b2e-0000-4000-8000-000000000001");
    // Together with the exact key set of an event below, this pins the versions to the batch
    // level: an event that repeated them would have an extra key.
    check(QStringLiteral("the versions ride on the batch, not on every event"),
          payload.value(QStringLiteral("appVersion")).toString() == u"2.1.0" &&
              payload.value(QStringLiteral("osVersion")).toString() == kFixtureOSVersion);
    check(QStringLiteral("an event is exactly eventId/name/occurredAt/props"),
          keysOf(eventObject) == QSet<QString>{QStringLiteral("eventId"), QStringLiteral("name"),
                                               QStringLiteral("occurredAt"),
                                               QStringLiteral("props")});
    check(QStringLiteral("the event name is in the server's closed set"),
          telemetryEventNames().contains(eventObject.value(QStringLiteral("name")).toString()));
    // The three millisecond digits and the final Z are part of the format, even when the time is a
    // whole second.
    check(
        QStringLiteral("occurredAt is ISO-8601 in UTC"),
        eventObject.value(QStringLiteral("occurredAt")).toString() == u"2023-11-14T22:13:20.000Z");
    // The two are kind and the character bucket, which 1200 characters turn into "1000-4999".
    check(QStringLiteral("every property key is snake_case and every value a token"),
          props.size() == 2 && allTelemetryPropertiesAllowed(props));
    check(QStringLiteral("no property value contains a space"),
          noTelemetryValueContainsSpace(props));
    check(QStringLiteral("a crash is exactly reportId/kind/signature/occurredAt/frames/context"),
          keysOf(crashObject) ==
              QSet<QString>{QStringLiteral("reportId"), QStringLiteral("kind"),
                            QStringLiteral("signature"), QStringLiteral("occurredAt"),
                            QStringLiteral("frames"), QStringLiteral("context")});
    const QString kind = crashObject.value(QStringLiteral("kind")).toString();
    check(QStringLiteral("the crash kind is one the server knows"),
          kind == u"crash" || kind == u"hang" || kind == u"fatal_error");
    // Checks the name list itself, because a crash sent as an event would need its name in there.
    check(QStringLiteral("crashes travel in their own array, never as a usage event"),
          !telemetryEventNames().contains(QStringLiteral("crash_report")));
    check(QStringLiteral("every read kind is a token"),
          allReadKindValuesAllowed(allTelemetryReadKinds()));
    check(QStringLiteral("every OCR engine name is a token"),
          allOCREngineValuesAllowed({OCREngineKind::onDevice, OCREngineKind::cloudPremium}));
    check(QStringLiteral("every interface language is a token"),
          allLanguageValuesAllowed(allAppLanguages()));
    check(QStringLiteral("every speech engine name is a token"),
          allTTSEngineValuesAllowed(
              {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium, TTSEngineKind::cloudBest}));
    check(QStringLiteral("every character bucket is a token"), lengthBucketLabelsAllowed(0, 400));
    check(QStringLiteral("every count bucket is a token"), countBucketLabelsAllowed(0, 600));
    // Booleans travel as the words true and false, as property values are strings.
    check(QStringLiteral("a boolean property is a token"),
          isAllowedTelemetryValue(QStringLiteral("true")) &&
              isAllowedTelemetryValue(QStringLiteral("false")));
    // Three of the four entries break one rule each way: appVersion has a capital in its key,
    // while "full screen" and the clinic title contain spaces. "cloudBest" survives, so capitals
    // are refused in keys but accepted in values.
    const TelemetryEvent dropped =
        makeFixtureEvent({{QStringLiteral("appVersion"), QStringLiteral("2.1.0")},
                          {QStringLiteral("kind"), QStringLiteral("full screen")},
                          {QStringLiteral("title"), QStringLiteral("Letter from the clinic")},
                          {QStringLiteral("engine"), QStringLiteral("cloudBest")}});
    check(QStringLiteral("a camelCase key, a spaced value and prose are all dropped locally"),
          dropped.properties ==
              TelemetryPropertyMap{{QStringLiteral("engine"), QStringLiteral("cloudBest")}});
    // The forty entries k0 to k39 are all well formed, so only the cap can remove any. The check
    // fixes how many remain, 16, and not which ones.
    TelemetryPropertyMap many;
    for (int i = 0; i < 40; ++i) many.insert(QStringLiteral("k%1").arg(i), QStringLiteral("v"));
    check(QStringLiteral("the payload is capped at the server's key limit"),
          sanitizeTelemetryProperties(many).size() == 16);
    // The result must exist as well as be free of slashes: returning nothing for a path would fail
    // this check.
    const std::optional<QString> symbol =
        sanitizeTelemetryIdentifier(QStringLiteral("/Users/testuser/ZetoReader.app"));
    check(QStringLiteral("a sanitized symbol can never carry a path"),
          symbol && !symbol->contains(u'/'));
    check(QStringLiteral("a version keeps its spaces but nothing else"),
          sanitizeTelemetryText(kFixtureOSVersion) == kFixtureOSVersion);
}

// The two spool groups make their scratch folders from the same prefix, and each removes its own
// before it returns, so they run one after the other.
void runTelemetrySection() {
    printLine(QStringLiteral(u"\n• Telemetry (#21)"));
    runTelemetryWireContractChecks();
    runCrashReportChecks();
    runBucketChecks();
    runTelemetrySpoolChecks();
    runTelemetrySpoolRaceChecks();
    runTelemetryConsentChecks();
}

}  // namespace zeto::RuzSelfTest
