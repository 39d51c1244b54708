// The JSON form of entries and days: member order, absent optionals, and what does not decode.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "history/ReadingDayStats.h"
#include "history/ReadingHistoryEntry.h"

namespace zeto {
namespace {

// Builds the baseline that the tests below alter one member at a time. The id is given in lower
// case, the time carries 123 ms and the texts hold a quote and a backslash, so writing has
// something to convert, drop and escape. documentOpening stays unset, which is why the member
// order below doesn't list it.
ReadingHistoryEntry fullEntry() {
    ReadingHistoryEntry e;
    e.id = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    e.startedAt = QDateTime::fromMSecsSinceEpoch(1790000000123LL, Qt::UTC);
    e.sourceAppName = QStringLiteral("Text \"Editor\"");
    e.sourceBundleID = QStringLiteral("org.gnome.TextEditor");
    e.kind = ReadingHistoryKind::document;
    e.characterCount = 28;
    e.wordCount = 5;
    e.wordsHeard = 4;
    e.duration = 6.25;
    e.engine = QStringLiteral("cloudBest");
    e.snippet = QString::fromUtf8("שלום\\ עולם");
    // Empty but not optional: the member must still be written, because an object without
    // rereadText does not decode.
    e.rereadText = QString();
    e.documentTitle = QStringLiteral("Book");
    e.libraryEntryID = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000ab"));
    return e;
}

// Text that doesn't parse comes back as an empty object, so the failure shows up in the decoding
// that follows, not here.
QJsonObject objectOf(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(ReadingHistoryEntry, WritesMembersInTableOrderWithUpperCaseIdsAndWholeSeconds) {
    const QByteArray json = fullEntry().toJson();
    const char* order[] = {"id",
                           "startedAt",
                           "sourceAppName",
                           "sourceBundleID",
                           "kind",
                           "characterCount",
                           "wordCount",
                           "wordsHeard",
                           "duration",
                           "engine",
                           "snippet",
                           "rereadText",
                           "documentTitle",
                           "libraryEntryID"};
    // Starting at -1 lets the first name match at any position. indexOf also returns -1 for a
    // missing name, which is never greater than last, so one assertion catches both a missing and
    // a misplaced member.
    qsizetype last = -1;
    for (const char* name : order) {
        // Quotes and colon are part of the search, so a name can't match inside a longer one or
        // inside a plain value.
        const qsizetype at = json.indexOf(QByteArray("\"") + name + "\":");
        ASSERT_GT(at, last) << name << " out of order in " << json.constData();
        last = at;
    }
    EXPECT_TRUE(json.contains("\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\""));
    // 1790000000123 ms is 14:13:20.123 UTC; the fraction is cut off in the written form.
    EXPECT_TRUE(json.contains("\"startedAt\":\"2026-09-21T14:13:20Z\""));
    // 6.25 is exact in binary, so its decimal text is predictable.
    EXPECT_TRUE(json.contains("\"duration\":6.25"));
    EXPECT_FALSE(json.contains('\n'));
}

TEST(ReadingHistoryEntry, AbsentOptionalsAreLeftOutAndTheRestRoundTrips) {
    ReadingHistoryEntry e = fullEntry();
    e.sourceAppName.reset();
    e.sourceBundleID.reset();
    e.documentTitle.reset();
    e.libraryEntryID.reset();
    const QByteArray json = e.toJson();
    for (const char* name : {"sourceAppName", "sourceBundleID", "documentTitle", "libraryEntryID"})
        EXPECT_FALSE(json.contains(name)) << name;
    const auto back = ReadingHistoryEntry::fromJson(objectOf(json));
    ASSERT_TRUE(back);
    // Everything but the start time must survive, so the expected value is the input with its 123
    // ms removed. Comparing with e itself would fail on that fraction alone.
    ReadingHistoryEntry expected = e;
    expected.startedAt = QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);  // fraction dropped
    EXPECT_EQ(*back, expected);
    // The same round trip with the four optionals present, which also takes the escaped quote and
    // backslash through writing and reading.
    EXPECT_EQ(*ReadingHistoryEntry::fromJson(objectOf(fullEntry().toJson())), [] {
        ReadingHistoryEntry f = fullEntry();
        f.startedAt = QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);
        return f;
    }());
}

TEST(ReadingHistoryEntry, UndecodableObjectsNameTheMemberNotTheValue) {
    struct Case {
        const char* name;
        const char* member;
        QJsonValue value;  // undefined: removed
    };
    // Each row spoils one member of an object that otherwise decodes, so a refusal can be pinned
    // on that member. Several rows are near misses that a lenient parser would let through: QUuid
    // itself accepts an id in braces, 2.5 is a valid JSON number but not a count, and a "$" in a
    // Perl-style pattern also matches before a final line break.
    const Case cases[] = {
        {"kind outside the table", "kind", QStringLiteral("podcast")},
        {"no snippet", "snippet", QJsonValue(QJsonValue::Undefined)},
        {"no rereadText", "rereadText", QJsonValue(QJsonValue::Undefined)},
        {"count as text", "wordCount", QStringLiteral("5")},
        {"fractional count", "wordsHeard", 2.5},
        {"date with fraction", "startedAt", QStringLiteral("2026-09-21T14:13:20.5Z")},
        {"date with offset", "startedAt", QStringLiteral("2026-09-21T16:13:20+02:00")},
        {"date as number", "startedAt", 810000000},
        {"date with a line break after it", "startedAt", QStringLiteral("2026-09-21T14:13:20Z\n")},
        {"id with a line break after it", "id",
         QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\n")},
        {"id not a UUID", "id", QStringLiteral("{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}")},
        {"a day the calendar lacks", "startedAt", QStringLiteral("2026-02-30T14:13:20Z")},
        {"month thirteen", "startedAt", QStringLiteral("2026-13-01T14:13:20Z")},
        {"hour 24", "startedAt", QStringLiteral("2026-09-21T24:00:00Z")},
        {"a leap second", "startedAt", QStringLiteral("2026-09-21T23:59:60Z")},
        {"date in Arabic-Indic digits", "startedAt", QString::fromUtf8("٢٠٢٦-09-21T14:13:20Z")},
        {"date with a space for the T", "startedAt", QStringLiteral("2026-09-21 14:13:20Z")},
        {"id with a letter past F", "id", QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4G")},
        {"id with a hyphen out of place", "id",
         QStringLiteral("6F1C2A3B4-D5E-4F60-8A7B-9C0D1E2F3A4B")},
        {"optional of the wrong type", "sourceAppName", 42},
        {"library id not a UUID", "libraryEntryID", QStringLiteral("book-1")},
    };
    for (const Case& c : cases) {
        // A fresh object per row keeps one row's damage from causing the next row's failure.
        QJsonObject o = objectOf(fullEntry().toJson());
        if (c.value.isUndefined())
            o.remove(QLatin1String(c.member));
        else
            o.insert(QLatin1String(c.member), c.value);
        QString error;
        EXPECT_FALSE(ReadingHistoryEntry::fromJson(o, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.member))) << c.name << ": " << qPrintable(error);
        // Only the kind row contains this word, so that is where the check bites: the message may
        // name the member but not repeat what it held.
        EXPECT_FALSE(error.contains(QStringLiteral("podcast"))) << c.name;
    }
}

// Dates are read as the UTC second they name, on either side of a daylight-saving change and
// of a leap day.
TEST(ReadingHistoryEntry, DatesReadAsTheUtcSecondTheyName) {
    // The first and last rows are the ends of the four-digit year range, and 2028 is a leap year,
    // so 29 February exists there, unlike the 30 February refused above.
    for (const char* text : {"2026-09-21T14:13:20Z", "2028-02-29T23:59:59Z", "2026-03-27T00:30:00Z",
                             "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z"}) {
        QJsonObject o = objectOf(fullEntry().toJson());
        o.insert(QStringLiteral("startedAt"), QString::fromLatin1(text));
        const auto e = ReadingHistoryEntry::fromJson(o);
        ASSERT_TRUE(e) << text;
        EXPECT_EQ(e->startedAt, QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate))
            << text;
        // QDateTime equality compares instants, so a local time naming the same moment would pass
        // the line above; the time spec needs its own check.
        EXPECT_EQ(e->startedAt.timeSpec(), Qt::UTC) << text;
    }
}

TEST(ReadingHistoryEntry, NullOptionalsUnknownMembersAndLowerCaseIdsRead) {
    QJsonObject o = objectOf(fullEntry().toJson());
    // Null counts as absent for an optional, whereas a value of the wrong type, such as 42 for
    // sourceAppName, makes the whole entry undecodable.
    o.insert(QStringLiteral("documentTitle"), QJsonValue::Null);
    o.insert(QStringLiteral("future"), QStringLiteral("ignored"));
    o.insert(QStringLiteral("id"), QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    const auto e = ReadingHistoryEntry::fromJson(o);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->documentTitle);
    // QUuid compares by value, so the lower-case text read here equals the id that is written in
    // upper case.
    EXPECT_EQ(e->id, fullEntry().id);
}

TEST(ReadingDayStats, RoundTripsWithMembersInOrder) {
    const ReadingDayStats day{QStringLiteral("2026-09-21"), 180.5, 350, 1, 2};
    const QByteArray json = day.toJson();
    // Comparing the whole text fixes member order, spacing and number form at once; 180.5 is exact
    // in binary, so it prints without stray digits.
    EXPECT_EQ(
        json,
        QByteArray(R"({"day":"2026-09-21","seconds":180.5,"words":350,"pages":1,"readings":2})"));
    EXPECT_EQ(*ReadingDayStats::fromJson(objectOf(json)), day);
    QJsonObject o = objectOf(json);
    // A missing count is refused, not read as zero.
    o.remove(QStringLiteral("readings"));
    EXPECT_FALSE(ReadingDayStats::fromJson(o));
}

}  // namespace
}  // namespace zeto
