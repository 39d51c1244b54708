// The upload body and the version cleaner.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "telemetry/TelemetryBatch.h"

// Readable failures: objects print as their JSON.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonObject& object, std::ostream* out) {
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
QT_END_NAMESPACE

namespace zeto {
namespace {

// Comparing sets instead of lists makes the order of the fields irrelevant, while an extra field
// fails the comparison just as a missing one does.
QSet<QString> keysOf(const QJsonObject& object) {
    const QStringList keys = object.keys();
    return {keys.cbegin(), keys.cend()};
}

TEST(TelemetryPayload, TheBodyHasExactlyTheWireContractsFields) {
    const TelemetryEvent event{"e1", "read_started", 1700000000, {{"kind", "region"}}, "owner-a"};
    // The sparse counterpart of the event above: time zero, no properties and no owner, so the
    // optional parts can be seen to drop out of the body.
    const TelemetryEvent bare{"e2", "app_launched", 0, {}, std::nullopt};
    const TelemetryCrash crash("c1", TelemetryCrash::Kind::fatalError, "ZetoReader+0x10",
                               1700000000, {"ZetoReader+0x10", "libc.so.6+0x20"},
                               {{"signal", "SIGABRT"}}, "owner-a");
    const TelemetryCrash plain("c2", TelemetryCrash::Kind::hang, "x+0x1", 0, {}, {});
    // The install id is given in capitals and the system name with a slash, so the checks below
    // can show the builder lowercasing the first and removing the slash from the second.
    const TelemetryBatch batch{"6F1C4B2E-0000-4000-8000-000000000001",
                               "2.1.0 (dev)",
                               "Debian GNU/Linux 12",
                               {event, bare},
                               {crash, plain}};
    const QJsonObject body = buildTelemetryPayload(batch);

    EXPECT_EQ(keysOf(body), (QSet<QString>{"installId", "platform", "appVersion", "osVersion",
                                           "events", "crashes"}));
    EXPECT_EQ(body["installId"], "6f1c4b2e-0000-4000-8000-000000000001");
    EXPECT_EQ(body["platform"], "linux");
    EXPECT_EQ(body["appVersion"], "2.1.0 (dev)");
    EXPECT_EQ(body["osVersion"], "Debian GNULinux 12");

    const QJsonArray events = body["events"].toArray();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].toObject(), (QJsonObject{{"eventId", "e1"},
                                                 {"name", "read_started"},
                                                 {"occurredAt", "2023-11-14T22:13:20.000Z"},
                                                 {"props", QJsonObject{{"kind", "region"}}}}));
    // An empty property map leaves out the props key instead of sending an empty object. A time of
    // 0 is still written, as the first second of 1970, and is not taken for a missing value.
    EXPECT_EQ(events[1].toObject(), (QJsonObject{{"eventId", "e2"},
                                                 {"name", "app_launched"},
                                                 {"occurredAt", "1970-01-01T00:00:00.000Z"}}));

    const QJsonArray crashes = body["crashes"].toArray();
    ASSERT_EQ(crashes.size(), 2);
    EXPECT_EQ(crashes[0].toObject(),
              (QJsonObject{{"reportId", "c1"},
                           {"kind", "fatal_error"},
                           {"signature", "ZetoReader+0x10"},
                           {"occurredAt", "2023-11-14T22:13:20.000Z"},
                           {"frames", QJsonArray{"ZetoReader+0x10", "libc.so.6+0x20"}},
                           {"context", QJsonObject{{"signal", "SIGABRT"}}}}));
    // Empty frames and an empty context are left out in the same way, so this hang keeps four
    // keys.
    EXPECT_EQ(keysOf(crashes[1].toObject()),
              (QSet<QString>{"reportId", "kind", "signature", "occurredAt"}));
    // The owner stays on the device.
    EXPECT_FALSE(QJsonDocument(body).toJson().contains("owner-a"));
    // These sets name the rows that the batch carried, in the form that TelemetrySpool::removeRows
    // takes.
    EXPECT_EQ(batch.eventIDs(), (QSet<QString>{"e1", "e2"}));
    EXPECT_EQ(batch.crashIDs(), (QSet<QString>{"c1", "c2"}));

    // The two lists are not optional: with no rows at all the body still has its six fields, with
    // empty arrays in them.
    const QJsonObject empty = buildTelemetryPayload({"id", "1", "2", {}, {}});
    EXPECT_EQ(keysOf(empty).size(), 6);
    EXPECT_TRUE(empty["events"].toArray().isEmpty());
    EXPECT_TRUE(empty["crashes"].isArray());
}

TEST(TelemetryPayload, VersionTextsAreCleanedNeverEmptied) {
    // Fifty letters are cut to 40. Removing the dash leaves the spaces on both sides of it, hence
    // the double space. A parenthesis is accepted inside the text but not at its start, so "
    // (beta) 2.0 " becomes "beta) 2.0", while the final dot of "1.3.2." stays. A text with nothing
    // left to keep becomes "unknown".
    const QPair<QString, QString> cases[] = {
        {"", "unknown"},
        {"....", "unknown"},
        {QString(50, u'a'), QString(40, u'a')},
        {QStringLiteral(u"2.0 \u2013 beta!"), "2.0  beta"},
        {"  (beta) 2.0 ", "beta) 2.0"},
        {"1.3.2.", "1.3.2."},
        {"1.3.2", "1.3.2"},
        {"dev", "dev"},
        {"Ubuntu 24.04", "Ubuntu 24.04"},
    };
    for (const auto& [text, cleaned] : cases)
        EXPECT_EQ(sanitizeTelemetryText(text), cleaned) << text.toStdString();
}

}  // namespace
}  // namespace zeto
