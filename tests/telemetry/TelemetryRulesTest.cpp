// The event vocabulary: property rules, buckets, the stored row form and the fallback recorder.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "speech/CloudFailureTaxonomy.h"
#include "speech/ProxyTTSClient.h"
#include "telemetry/CloudFallbackRecorder.h"
#include "telemetry/TelemetryEvent.h"
#include "telemetry/TelemetryEventProperties.h"
#include "telemetry/TelemetryProperties.h"

namespace zeto {
namespace {

TEST(TelemetryProperties, ValuesAndKeysFollowTheirForms) {
    struct Case {
        QString key;
        QString value;
        bool allowed;
    };
    // The pairs at 32 and 33 and at 64 and 65 mark the longest key and value that are accepted.
    // Values may contain capitals, digits at the start, and signs such as a colon, plus or hyphen,
    // while letters outside ASCII are refused.
    const Case cases[] = {
        {"kind", "region", true},
        {"Engine", "apple", false},     // capital first letter
        {"readKind", "region", false},  // capital inside the key
        {"9lives", "x", false},         // digit first
        {"_x", "x", false},             // underscore first
        {"", "x", false},
        {QString(32, u'k'), "x", true},
        {QString(33, u'k'), "x", false},
        {"kind", "cloud best", false},  // a space
        {"kind", "", false},
        {"kind", QString(64, u'v'), true},
        {"kind", QString(65, u'v'), false},
        {"version", "1.3.2+45", true},
        {"pair", "a:b", true},
        {"cpu", "ARM-64", true},
        {"path", "a/b", false},
        {"share", "50%", false},
        {"word", QStringLiteral(u"שלום"), false},
        {"word", QStringLiteral(u"caf\u00e9"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + " = " + c.value).toStdString());
        // The predicate and the sanitiser are checked on the same pair so that they cannot drift
        // apart: a map of one entry must keep it exactly when the predicate accepts it.
        EXPECT_EQ(isAllowedTelemetryProperty(c.key, c.value), c.allowed);
        const TelemetryPropertyMap kept = sanitizeTelemetryProperties({{c.key, c.value}});
        EXPECT_EQ(kept.size(), c.allowed ? 1 : 0);
    }
}

TEST(TelemetryProperties, SanitisingKeepsTheSixteenSmallestValidKeys) {
    TelemetryPropertyMap many;
    // The keys are padded to two digits so that their text order is their number order; unpadded,
    // k10 would sort before k2. They are inserted from the highest down, which shows that the
    // order of insertion plays no part.
    for (int i = 17; i >= 1; --i)
        many.insert(QStringLiteral("k%1").arg(i, 2, 10, QChar(u'0')), "v");
    // A capital sorts before the small letters, so this invalid key comes first in the map. If the
    // cap were applied before the check, it would use up one of the 16 places and only 15 keys
    // would be left.
    many.insert("Bad", "v");
    const TelemetryPropertyMap kept = sanitizeTelemetryProperties(many);
    ASSERT_EQ(kept.size(), 16);
    EXPECT_EQ(kept.firstKey(), "k01");
    EXPECT_EQ(kept.lastKey(), "k16");
    // "_" sorts before the letters, so of a_b and ab, a_b comes first.
    EXPECT_EQ(sanitizeTelemetryProperties({{"ab", "1"}, {"a_b", "2"}}).firstKey(), "a_b");
}

TEST(TelemetryProperties, BucketsLabelRangesNeverExactCounts) {
    struct Case {
        qint64 value;
        bool characters;
        QString label;
    };
    // A range starts at an edge and ends one below the next, so 99 is still "1-99" and 100 opens
    // "100-499". The last edge has no upper end and gets a plus. Neighbouring edges 1 and 2 give
    // the label "1-1". Zero and negative values share "0".
    const Case cases[] = {
        {0, true, "0"},
        {-3, true, "0"},
        {1, true, "1-99"},
        {99, true, "1-99"},
        {100, true, "100-499"},
        {99999, true, "20000-99999"},
        {100000, true, "100000+"},
        {2000000, true, "100000+"},
        {1, false, "1-1"},
        {3, false, "2-3"},
        {64, false, "64-127"},
        {256, false, "256+"},
        {300, false, "256+"},
    };
    for (const Case& c : cases) {
        const auto& edges = c.characters ? telemetryCharacterEdges() : telemetryCountEdges();
        EXPECT_EQ(telemetryBucket(c.value, edges), c.label) << c.value;
    }
    // With no edges, or with a value below the first one, there is no range to name, and the
    // result is "0" as well.
    EXPECT_EQ(telemetryBucket(42, {}), "0");
    EXPECT_EQ(telemetryBucket(5, {10, 20}), "0");
}

TEST(TelemetryEvent, StoredRowsRoundTripAndOlderRowsReadAsOwnerless) {
    const TelemetryEvent event{newTelemetryID(),
                               "read_started",
                               1700000000,
                               {{"kind", "region"}},
                               QStringLiteral("user-a")};
    // 36 characters is the length of a UUID written with its hyphens and without braces.
    EXPECT_EQ(event.id.size(), 36);
    EXPECT_EQ(event.id, event.id.toLower());
    EXPECT_EQ(TelemetryEvent::fromJson(event.toJson()), event);

    // The rest of the row stays as it was, so a failure could only come from the missing owner. An
    // absent owner is accepted, whereas an owner of the wrong type, as in the last text below,
    // makes the row unreadable.
    QJsonObject legacy = event.toJson();
    legacy.remove("owner");
    const std::optional<TelemetryEvent> old = TelemetryEvent::fromJson(legacy);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->owner);
    EXPECT_EQ(old->properties, event.properties);

    // Each required key missing or mistyped makes the row unreadable.
    for (const char* json :
         {R"({"name":"read_started","timestamp":1,"properties":{}})",
          R"({"id":"x","name":"read_started","timestamp":"1","properties":{}})",
          R"({"id":"x","name":"read_started","timestamp":1,"properties":[]})",
          R"({"id":"x","name":"read_started","timestamp":1,"properties":{"a":1}})",
          R"({"id":"x","name":"read_started","timestamp":1,"properties":{},"owner":5})"})
        EXPECT_FALSE(TelemetryEvent::fromJson(QJsonDocument::fromJson(json).object())) << json;
}

TEST(TelemetryEvent, TheClosedSetHasNineNames) {
    // The size together with the nine names looked up below pins the whole set: an added name
    // fails here, a renamed one in the loop.
    EXPECT_EQ(telemetryEventNames().size(), 9);
    for (const char* name : {"app_launched", "read_started", "read_completed", "read_cancelled",
                             "engine_fallback_local", "ocr_performed", "document_imported",
                             "audio_exported", "settings_changed"})
        EXPECT_TRUE(telemetryEventNames().contains(name)) << name;
    EXPECT_FALSE(telemetryEventNames().contains("crash_report"));
    // Halves are rounded away from zero in both directions. Rounding to the nearest even number
    // would give 10 here.
    EXPECT_EQ(wholeTelemetrySeconds(10.5), 11);
    EXPECT_EQ(wholeTelemetrySeconds(-10.5), -11);
    EXPECT_EQ(wholeTelemetrySeconds(10.49), 10);
}

TEST(TelemetryEventProperties, EveryRecordedEventPassesTheRulesUnchanged) {
    // Only the three settings below are fixed by the test; the other values expected from the
    // launch event rest on the defaults.
    AppSettings settings = AppSettings::defaults();
    settings.uiLanguage = AppLanguage::english;
    settings.ttsEngine = TTSEngineKind::cloudBest;
    settings.nikudEnabled = true;
    const TelemetryPropertyMap launched = appLaunchedProperties(settings);
    EXPECT_EQ(launched.value("ui_language"), "en");
    EXPECT_EQ(launched.value("engine"), "cloudBest");
    EXPECT_EQ(launched.value("ocr_engine"), "onDevice");
    EXPECT_EQ(launched.value("nikud"), "true");
    EXPECT_EQ(launched.value("continuous_reading"), "true");
    EXPECT_EQ(launched.size(), 7);

    // The order matters, because the checks further down address these maps by their position.
    const QList<TelemetryPropertyMap> all = {
        launched,
        readStartedProperties(TelemetryReadKind::fullScreen, TTSEngineKind::onDevice, 1200),
        readCompletedProperties(1),
        documentImportedProperties("PDF", 12),
        documentImportedProperties("txt", 0),
        heardAudioExportedProperties({TTSEngineKind::cloudMedium, TTSEngineKind::cloudMedium}),
        heardAudioExportedProperties({TTSEngineKind::onDevice, TTSEngineKind::cloudBest}),
        audiobookExportedProperties(TTSEngineKind::cloudBest, 250000),
    };
    // A property that breaks the rules would be dropped without notice when it is recorded.
    // Equality after sanitising shows that the builders produce none.
    for (const TelemetryPropertyMap& properties : all)
        EXPECT_EQ(sanitizeTelemetryProperties(properties), properties);

    EXPECT_EQ(all[1].value("characters"), "1000-4999");
    EXPECT_EQ(all[2].value("advances"), "1-1");
    // The format is lowercased, so "PDF" and "pdf" are reported alike. An extension that is not
    // among the known formats, like txt here, is reported as "other" and not by its name.
    EXPECT_EQ(all[3].value("format"), "pdf");
    EXPECT_EQ(all[4].value("format"), "other");
    // Audio made by one engine throughout is reported under that engine. Two different engines
    // give "mixed", and so does an empty list, where no single engine can be named.
    EXPECT_EQ(all[5].value("engine"), "cloudMedium");
    EXPECT_EQ(all[6].value("engine"), "mixed");
    EXPECT_EQ(heardAudioExportedProperties({}).value("engine"), "mixed");
    EXPECT_EQ(all[7].value("characters"), "100000+");
}

// The hook holds a pointer to the fixture, which owns the recorder, so it cannot be called after
// the fixture is gone. It checks the event name for each capture, and the tests look only at the
// properties.
class FallbackRecorderTest : public ::testing::Test {
protected:
    FallbackRecorderTest() {
        recorder.capture = [this](const QString& name, const TelemetryPropertyMap& properties) {
            EXPECT_EQ(name, "engine_fallback_local");
            captured.append(properties);
        };
    }
    CloudFallbackRecorder recorder;
    QList<TelemetryPropertyMap> captured;
};

TEST_F(FallbackRecorderTest, ASpeechFallbackIsReportedOncePerEngineAndCauseWithinARead) {
    using C = CloudFailure::Cause;
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::medium, C::timeout, std::nullopt);
    // Same engine and same cause within one read, so this is a repeat and is not captured.
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::medium, C::timeout, std::nullopt);
    EXPECT_EQ(captured.size(), 1);
    // A new cause for the same engine counts separately, and so does a known cause for another
    // engine: one capture becomes three.
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::medium, C::network, std::nullopt);
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::best, C::timeout, std::nullopt);
    EXPECT_EQ(captured.size(), 3);
    // A new read forgets what was already reported, so the first combination is captured again.
    recorder.beginRead();
    recorder.recordFallback(CloudUsageKind::tts, ProxyTTSTier::medium, C::timeout, std::nullopt);
    EXPECT_EQ(captured.size(), 4);
    // Recognition is not tied to a read, and repeats are not merged: two equal failures give two
    // captures, which brings the count from 4 to 6.
    recorder.recordFallback(CloudUsageKind::ocr, ProxyTTSTier::best, C::providerError, 503);
    recorder.recordFallback(CloudUsageKind::ocr, ProxyTTSTier::best, C::providerError, 503);
    ASSERT_EQ(captured.size(), 6);
    EXPECT_EQ(captured.last(), (TelemetryPropertyMap{{"kind", "ocr"},
                                                     {"engine", "best"},
                                                     {"cause", "provider_error"},
                                                     {"http_status", "503"}}));
}

TEST_F(FallbackRecorderTest, TheCoordinatorsHandlersMapEnginesAndSkipWhatIsNoFailedRequest) {
    // The on-device engine makes no cloud request, so its failure is no fallback, even with a
    // server status attached.
    recorder.recordSpeechFallback(TTSEngineKind::onDevice, cloudFailureForStatus(500));
    EXPECT_TRUE(captured.isEmpty());
    recorder.recordSpeechFallback(TTSEngineKind::cloudMedium, cloudFailureForStatus(429));
    // A network failure has no status. The http_status key is then left out, not filled with an
    // empty value.
    recorder.recordSpeechFallback(TTSEngineKind::cloudBest, {CloudFailure::Cause::network, {}});
    ASSERT_EQ(captured.size(), 2);
    EXPECT_EQ(captured[0].value("engine"), "medium");
    EXPECT_EQ(captured[0].value("http_status"), "429");
    EXPECT_EQ(captured[1].value("engine"), "best");
    EXPECT_FALSE(captured[1].contains("http_status"));

    const auto serverError = std::make_exception_ptr(ProxyTTSClient::ProxyTTSError::server(503));
    // The same error is used twice: with the cancelled flag it is ignored, and without it, further
    // down, it is recorded. The flag alone makes the difference.
    recorder.recordRecognitionFallback(serverError, /*taskCancelled=*/true);
    // An error that is not one of the cloud client's has no cloud cause to report and is skipped.
    recorder.recordRecognitionFallback(std::make_exception_ptr(std::runtime_error("local")), false);
    EXPECT_EQ(captured.size(), 2);
    recorder.recordRecognitionFallback(serverError, false);
    ASSERT_EQ(captured.size(), 3);
    EXPECT_EQ(captured[2].value("kind"), "ocr");

    recorder.capture = nullptr;  // the coordinator is gone: nothing happens
    // Calling an empty std::function would throw std::bad_function_call, so the recorder has to
    // look at the hook before it uses it.
    recorder.recordRecognitionFallback(serverError, false);
}

}  // namespace
}  // namespace zeto
