// The store: ordering and caps, day totals and the week, and the file (atomic, private, set aside
// when unreadable, retried when a write fails, written at quit).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include <sys/stat.h>

#include "history/HistoryText.h"
#include "history/ReadingHistoryStore.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

const QDateTime T = QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);

ReadingHistoryEntry entryAt(const QDateTime& at,
                            ReadingHistoryKind kind = ReadingHistoryKind::screen,
                            qint64 words = 100, double duration = 60,
                            const QString& text = QString::fromUtf8("שלום עולם")) {
    ReadingHistoryEntry e;
    e.id = QUuid::createUuid();
    e.startedAt = at;
    e.sourceAppName = QStringLiteral("Firefox");
    e.sourceBundleID = QStringLiteral("firefox-esr");
    e.kind = kind;
    e.characterCount = text.size();
    e.wordCount = words;
    e.wordsHeard = words;
    e.duration = duration;
    e.engine = QStringLiteral("apple");
    e.snippet = historySnippet(text, 300);
    e.rereadText = rereadableText(text, 4000);
    return e;
}

QList<QUuid> idsOf(const ReadingHistoryStore& store) {
    QList<QUuid> ids;
    for (const auto& e : store.entries()) ids.append(e.id);
    return ids;
}

std::unique_ptr<ReadingHistoryStore> memoryStore() {
    return std::make_unique<ReadingHistoryStore>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
}

// A folder of the test's own with the history file in it.
struct Folder {
    QTemporaryDir dir{test::privateRoot() + QStringLiteral("/history-XXXXXX")};
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString file() const { return path(QStringLiteral("reading-history.json")); }
    QByteArray read(const QString& name = QStringLiteral("reading-history.json")) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& data) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Mode 0600.
bool isPrivateFile(const QString& path) {
    const QFile::Permissions p = QFileInfo(path).permissions();
    return !(p & kOthers) && (p & QFile::ReadOwner) && (p & QFile::WriteOwner) &&
           !(p & QFile::ExeOwner);
}

// Mode 0700.
bool isPrivateFolder(const QString& path) {
    const QFile::Permissions p = QFileInfo(path).permissions();
    return !(p & kOthers) && (p & QFile::ReadOwner) && (p & QFile::WriteOwner) &&
           (p & QFile::ExeOwner);
}

std::unique_ptr<ReadingHistoryStore> fileStore(const QString& url, double delay = 0.05) {
    return std::make_unique<ReadingHistoryStore>(url, QTimeZone::systemTimeZone(), delay);
}

TEST(ReadingHistoryStore, KeepsEntriesNewestFirstAndAtMost500) {
    auto store = memoryStore();
    const auto a = entryAt(T), b = entryAt(T.addSecs(60)), c = entryAt(T.addSecs(-60));
    for (const auto& e : {a, b, c}) store->record(e, true);
    EXPECT_EQ(idsOf(*store), (QList<QUuid>{b.id, a.id, c.id}));

    // Equal start times: the entry just recorded stays ahead.
    const auto twin = entryAt(T);
    store->record(twin, true);
    EXPECT_EQ(idsOf(*store).mid(1, 2), (QList<QUuid>{twin.id, a.id}));

    auto capped = memoryStore();
    for (int i = 0; i < 525; ++i) capped->record(entryAt(T.addSecs(i)), true);
    ASSERT_EQ(capped->entries().size(), 500);
    EXPECT_EQ(capped->entries().first().startedAt, T.addSecs(524));
    EXPECT_EQ(capped->entries().last().startedAt, T.addSecs(25));
}

TEST(ReadingHistoryStore, AReadRecordedWhileTheClockIsBehindIsKeptInAFullHistory) {
    auto store = memoryStore();
    for (int i = 0; i < 500; ++i) store->record(entryAt(T.addSecs(i)), true);
    // The clock was set back a year: the new read dates before every other.
    const auto behind = entryAt(T.addDays(-365));
    store->record(behind, true);
    ASSERT_EQ(store->entries().size(), 500);
    EXPECT_TRUE(idsOf(*store).contains(behind.id));
    EXPECT_EQ(store->entries().first().startedAt, T.addSecs(499));
    // What went is the oldest of the others.
    EXPECT_EQ(store->entries()[498].startedAt, T.addSecs(1));
}

TEST(ReadingHistoryStore, DayTotalsBelongToTheStartDay) {
    auto store = memoryStore();
    const QDateTime midnight = QDate(2026, 9, 21).startOfDay();
    store->record(entryAt(midnight.addSecs(-60), ReadingHistoryKind::selection, 10, 600), true);
    store->record(entryAt(midnight.addSecs(60), ReadingHistoryKind::region, 20, 30), true);
    store->record(entryAt(midnight.addSecs(3600), ReadingHistoryKind::translation, 5, 15), false);
    ASSERT_EQ(store->days().size(), 2);
    // The read at 23:59 that ran past midnight counts wholly to its start day.
    EXPECT_EQ(store->days()[0],
              (ReadingDayStats{ReadingHistoryStore::dayKey(midnight.addSecs(-60)), 600, 10, 0, 1}));
    EXPECT_EQ(store->days()[1], (ReadingDayStats{QStringLiteral("2026-09-21"), 45, 25, 2, 2}));
    // Counted only: the day grew, the entries did not.
    EXPECT_EQ(store->entries().size(), 2);
}

TEST(ReadingHistoryStore, KeepsNinetyDaysDroppingTheOldest) {
    auto store = memoryStore();
    const QDateTime noon = QDate(2026, 1, 1).startOfDay().addSecs(12 * 3600);
    for (int i = 0; i < 91; ++i) store->record(entryAt(noon.addDays(i)), false);
    ASSERT_EQ(store->days().size(), 90);
    EXPECT_EQ(store->days().first().day, QStringLiteral("2026-01-02"));
    // A day older than all kept days comes in at the front and goes at once.
    store->record(entryAt(noon.addDays(-30)), false);
    EXPECT_EQ(store->days().size(), 90);
    EXPECT_EQ(store->days().first().day, QStringLiteral("2026-01-02"));
}

TEST(ReadingHistoryStore, WeekSummaryCoversTheSevenDaysEndingToday) {
    auto store = memoryStore();
    const QDateTime now = QDate(2026, 9, 21).startOfDay().addSecs(15 * 3600);
    EXPECT_EQ(store->weekSummary(now).days.size(), 7);
    EXPECT_EQ(store->weekSummary(now).seconds, 0);
    store->record(entryAt(now.addSecs(-3600), ReadingHistoryKind::screen, 300, 120), true);
    store->record(entryAt(now.addDays(-1), ReadingHistoryKind::region, 10, 30), true);
    store->record(entryAt(now.addDays(-6), ReadingHistoryKind::selection, 7, 5), true);
    store->record(entryAt(now.addDays(-7), ReadingHistoryKind::screen, 999, 999), true);
    const ReadingWeekSummary week = store->weekSummary(now);
    ASSERT_EQ(week.days.size(), 7);
    EXPECT_EQ(week.days.last().date, now.date().startOfDay());
    EXPECT_EQ(week.days.first().date, now.date().addDays(-6).startOfDay());
    EXPECT_EQ(week.days.last().seconds, 120);
    EXPECT_EQ(week.days.first().seconds, 5);
    EXPECT_EQ(week.seconds, 155);
    EXPECT_EQ(week.words, 317);
    EXPECT_EQ(week.pages, 2);
}

TEST(ReadingHistoryStore, ClearAndDelete) {
    auto store = memoryStore();
    const auto a = entryAt(T), b = entryAt(T.addSecs(10));
    store->record(a, true);
    store->record(b, true);
    store->deleteEntry(b.id);
    EXPECT_EQ(idsOf(*store), QList<QUuid>{a.id});
    EXPECT_EQ(store->days().first().readings, 2);  // the day keeps the deleted read
    store->deleteEntry(QUuid::createUuid());
    EXPECT_EQ(store->entries().size(), 1);
    bool saved = false;
    store->clear([&](bool ok) { saved = ok; });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(store->entries().isEmpty());
    EXPECT_TRUE(store->days().isEmpty());
}

TEST(ReadingHistoryStore, CoalescesWritesAndReadsTheFileBack) {
    Folder folder;
    auto store = fileStore(folder.file(), 0.3);
    QList<ReadingHistoryEntry> recorded;
    for (int i = 0; i < 3; ++i) {
        recorded.append(entryAt(T.addSecs(i), ReadingHistoryKind::selection));
        store->record(recorded.last(), true);
    }
    EXPECT_TRUE(store->writeScheduled());
    EXPECT_FALSE(QFileInfo::exists(folder.file()));  // nothing written before the delay
    ASSERT_TRUE(test::waitUntil([&] { return !folder.read().isEmpty(); }, 5000));
    store->writeQueue().sync();
    EXPECT_FALSE(store->writeScheduled());

    const QByteArray json = folder.read();
    EXPECT_TRUE(json.startsWith("{\"version\":1,\"entries\":[{\"id\":\""));
    EXPECT_LT(json.indexOf("\"entries\""), json.indexOf("\"days\""));
    EXPECT_TRUE(isPrivateFile(folder.file()));

    auto again = fileStore(folder.file());
    ASSERT_EQ(again->entries().size(), 3);
    EXPECT_EQ(again->entries(), store->entries());
    EXPECT_EQ(again->days(), store->days());
}

TEST(ReadingHistoryStore, CreatesMissingFoldersPrivately) {
    Folder folder;
    const QString url = folder.path(QStringLiteral("a/b/reading-history.json"));
    auto store = fileStore(url);
    store->record(entryAt(T), true);
    store->flushAndWait();
    ASSERT_TRUE(QFileInfo::exists(url));
    EXPECT_TRUE(isPrivateFile(url));
    for (const QString& dir :
         {folder.path(QStringLiteral("a")), folder.path(QStringLiteral("a/b"))})
        EXPECT_TRUE(isPrivateFolder(dir)) << qPrintable(dir);
}

TEST(ReadingHistoryStore, UnreadableFilesAreSetAsideWithTheirBytesAndNoneIsLost) {
    Folder folder;
    const QByteArray first = "{not json";
    folder.write(QStringLiteral("reading-history.json"), first);
    {
        auto store = fileStore(folder.file());
        EXPECT_TRUE(store->entries().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file()));
        EXPECT_EQ(folder.read(QStringLiteral("reading-history.unreadable.json")), first);
        // The next read starts a fresh file.
        store->record(entryAt(T), true);
        store->flushAndWait();
        EXPECT_EQ(fileStore(folder.file())->entries().size(), 1);
    }
    // A second file, its one entry damaged (no "rereadText"), gets a copy of its own beside the
    // first.
    QJsonObject doc = QJsonDocument::fromJson(folder.read()).object();
    QJsonArray entries = doc.value(QStringLiteral("entries")).toArray();
    QJsonObject e = entries[0].toObject();
    e.remove(QStringLiteral("rereadText"));
    entries[0] = e;
    doc.insert(QStringLiteral("entries"), entries);
    const QByteArray second = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    folder.write(QStringLiteral("reading-history.json"), second);
    auto store = fileStore(folder.file());
    EXPECT_TRUE(store->entries().isEmpty());
    const QStringList copies = ReadingHistoryStore::setAsideCopies(folder.file());
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(folder.read(QStringLiteral("reading-history.unreadable.json")), first);
    QByteArrayList contents;
    for (const QString& copy : copies) {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contents.append(f.readAll());
        EXPECT_TRUE(isPrivateFile(copy));
    }
    EXPECT_TRUE(contents.contains(second));
}

// A history file with `entries` and `days`, each row as written but for the damaged ones.
QByteArray historyWithDamagedRows(const QList<ReadingHistoryEntry>& entries,
                                  const QList<ReadingDayStats>& days, const QList<int>& badEntries,
                                  const QList<int>& badDays) {
    const QJsonObject good =
        QJsonDocument::fromJson(ReadingHistoryStore::File{1, entries, days}.toJson()).object();
    QJsonArray entryRows = good.value(QStringLiteral("entries")).toArray();
    for (int i : badEntries) {
        QJsonObject row = entryRows[i].toObject();
        row.insert(QStringLiteral("wordsHeard"), QStringLiteral("many"));
        entryRows[i] = row;
    }
    QJsonArray dayRows = good.value(QStringLiteral("days")).toArray();
    for (int i : badDays) dayRows[i] = QStringLiteral("a day");
    return QJsonDocument(QJsonObject{{"version", 1}, {"entries", entryRows}, {"days", dayRows}})
        .toJson(QJsonDocument::Compact);
}

// A damaged row costs that row: the others are read, the whole old file is kept in a copy of its
// own (a later damaged file never replaces it), and the saves that follow cannot lose the row the
// copy holds. Clearing the history takes the copies away too.
TEST(ReadingHistoryStore, ADamagedRowCostsThatRowAndTheWholeFileIsKeptInACopy) {
    using Kind = ReadingHistoryStore::LoadReport::Kind;
    Folder folder;
    const QList<ReadingHistoryEntry> entries{entryAt(T), entryAt(T.addSecs(-60)),
                                             entryAt(T.addSecs(-120))};
    const QList<ReadingDayStats> days{{QStringLiteral("2026-09-20"), 60, 100, 1, 1},
                                      {QStringLiteral("2026-09-21"), 120, 200, 2, 2}};
    const QByteArray damaged = historyWithDamagedRows(entries, days, {1}, {0});
    folder.write(QStringLiteral("reading-history.json"), damaged);

    auto store = fileStore(folder.file());
    EXPECT_EQ(store->loadReport().kind, Kind::rowsLeftOut);
    EXPECT_EQ(store->loadReport().rowsLeftOut, 2);
    EXPECT_EQ(idsOf(*store), (QList<QUuid>{entries[0].id, entries[2].id}));
    EXPECT_EQ(store->days(), QList<ReadingDayStats>{days[1]});
    const QString copy = store->loadReport().copyPath;
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(ReadingHistoryStore::setAsideCopies(folder.file()), QStringList{copy});
    EXPECT_TRUE(isPrivateFile(copy));
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf(copy), damaged);

    // Quitting at once leaves a file the next start reads whole, with no second copy.
    store->flushAndWait();
    EXPECT_EQ(fileStore(folder.file())->loadReport().kind, Kind::read);
    EXPECT_EQ(ReadingHistoryStore::setAsideCopies(folder.file()), QStringList{copy});

    // The next save holds the good rows and the new read; the copy still holds the damaged one.
    const ReadingHistoryEntry next = entryAt(T.addSecs(60));
    store->record(next, true);
    store->flushAndWait();
    auto again = fileStore(folder.file());
    EXPECT_EQ(again->loadReport().kind, Kind::read);
    EXPECT_EQ(idsOf(*again), (QList<QUuid>{next.id, entries[0].id, entries[2].id}));
    EXPECT_EQ(bytesOf(copy), damaged);

    // A file damaged again gets a copy of its own beside the first.
    const QByteArray damagedAgain = historyWithDamagedRows(entries, {}, {0}, {});
    folder.write(QStringLiteral("reading-history.json"), damagedAgain);
    auto third = fileStore(folder.file());
    EXPECT_EQ(third->loadReport().kind, Kind::rowsLeftOut);
    EXPECT_EQ(third->entries().size(), 2);
    EXPECT_NE(third->loadReport().copyPath, copy);
    EXPECT_EQ(ReadingHistoryStore::setAsideCopies(folder.file()).size(), 2);
    EXPECT_EQ(bytesOf(copy), damaged);
    EXPECT_EQ(bytesOf(third->loadReport().copyPath), damagedAgain);

    std::optional<bool> saved;
    third->clear([&](bool ok) { saved = ok; });
    ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }, 5000));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(ReadingHistoryStore::setAsideCopies(folder.file()).isEmpty());
    auto cleared = fileStore(folder.file());
    EXPECT_EQ(cleared->loadReport().kind, Kind::read);
    EXPECT_TRUE(cleared->entries().isEmpty());
    EXPECT_TRUE(cleared->days().isEmpty());
}

// A long list is decoded in slices: a damaged row far into it is still reported by its own
// index, or left out alone, and every other row keeps its place.
TEST(ReadingHistoryStore, ADamagedRowDeepInALongFileIsFoundByItsIndex) {
    QList<ReadingHistoryEntry> entries;
    for (int i = 0; i < 1300; ++i) entries.append(entryAt(T.addSecs(-i)));
    const QByteArray damaged = historyWithDamagedRows(entries, {}, {700, 1299}, {});

    QString error;
    EXPECT_FALSE(ReadingHistoryStore::File::fromJson(damaged, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("entries[700]: "))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("wordsHeard"))) << qPrintable(error);

    int leftOut = 0;
    const auto file = ReadingHistoryStore::File::fromJson(damaged, &error, &leftOut);
    ASSERT_TRUE(file);
    EXPECT_EQ(leftOut, 2);
    QList<ReadingHistoryEntry> expected = entries;
    expected.removeAt(1299);
    expected.removeAt(700);
    ASSERT_EQ(file->entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        ASSERT_EQ(file->entries[i], expected[i]) << "row " << i;
}

// A read recorded into a long file keeps the 500 newest in order, the read among them where its
// start puts it (ahead of an entry that started at the same second); a file out of order comes
// out in order.
TEST(ReadingHistoryStore, ARecordIntoALongOrUnsortedFileKeepsTheNewestInOrder) {
    QList<ReadingHistoryEntry> sorted;
    for (int i = 0; i < 700; ++i) sorted.append(entryAt(T.addSecs(-10 * i)));
    struct Case {
        const char* name;
        QDateTime at;
        qsizetype place;  // where the read lands; 499 when it is older than all that stay
    };
    const Case cases[] = {
        {"newest", T.addSecs(5), 0},
        {"between two", T.addSecs(-15), 2},
        {"at the same second as one", T.addSecs(-100), 10},
        {"older than every other", T.addDays(-365), 499},
    };
    for (const Case& c : cases) {
        Folder folder;
        ASSERT_TRUE(ReadingHistoryStore::write({1, sorted, {}}, folder.file()));
        auto store = fileStore(folder.file());
        const ReadingHistoryEntry read = entryAt(c.at);
        store->record(read, true);
        QList<QUuid> expected;
        for (const ReadingHistoryEntry& e : sorted.mid(0, 499)) expected.append(e.id);
        expected.insert(c.place, read.id);
        EXPECT_EQ(idsOf(*store), expected) << c.name;
    }

    Folder folder;
    QList<ReadingHistoryEntry> shuffled;
    for (int i : {3, 0, 4, 1, 2}) shuffled.append(entryAt(T.addSecs(-60 * i)));
    shuffled.append(entryAt(T.addSecs(-60)));  // a second entry at the time of the fourth above
    ASSERT_TRUE(ReadingHistoryStore::write({1, shuffled, {}}, folder.file()));
    auto store = fileStore(folder.file());
    const ReadingHistoryEntry read = entryAt(T.addSecs(-60));
    store->record(read, true);
    EXPECT_EQ(idsOf(*store), (QList<QUuid>{shuffled[1].id, read.id, shuffled[3].id, shuffled[5].id,
                                           shuffled[4].id, shuffled[0].id, shuffled[2].id}));
}

TEST(ReadingHistoryStore, OnlyAMissingFileIsAnEmptyHistoryAndNothingElseIsWrittenOver) {
    using Kind = ReadingHistoryStore::LoadReport::Kind;
    struct Case {
        const char* what;
        std::function<void(const Folder&)> make;
        Kind kind;
    };
    const Case cases[] = {
        {"no file", [](const Folder&) {}, Kind::read},
        {"not JSON", [](const Folder& f) { f.write(QStringLiteral("reading-history.json"), "{"); },
         Kind::setAside},
        {"past the size limit",
         [](const Folder& f) {
             f.write(QStringLiteral("reading-history.json"),
                     R"({"version":1,"entries":[],"days":[]})" +
                         QByteArray(ReadingHistoryStore::kMaxFileBytes, ' '));
         },
         Kind::setAside},
        {"a folder", [](const Folder& f) { QDir().mkpath(f.file()); }, Kind::unopenable},
        {"a FIFO", [](const Folder& f) { ::mkfifo(QFile::encodeName(f.file()).constData(), 0600); },
         Kind::unopenable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        c.make(folder);
        auto store = fileStore(folder.file());
        EXPECT_EQ(store->loadReport().kind, c.kind);
        if (c.kind == Kind::setAside)
            EXPECT_EQ(store->loadReport().copyPath,
                      folder.path(QStringLiteral("reading-history.unreadable.json")));
        store->record(entryAt(T), true);
        store->flushAndWait();
        // What could not be read is still there, as it was; anything else holds the new read.
        const QFileInfo after(folder.file());
        if (c.kind == Kind::unopenable)
            EXPECT_FALSE(after.isFile());
        else
            EXPECT_EQ(fileStore(folder.file())->entries().size(), 1);
    }
}

// The file that could not be read at start holds what was read too: a clear takes it away and
// starts a history that the next start reads, or says that it could not.
TEST(ReadingHistoryStore, ClearingTakesAwayTheFileThatCouldNotBeReadAtStart) {
    using Kind = ReadingHistoryStore::LoadReport::Kind;
    struct Case {
        const char* what;
        std::function<void(const Folder&)> make;
        bool cleared;
    };
    const Case cases[] = {
        {"a FIFO", [](const Folder& f) { ::mkfifo(QFile::encodeName(f.file()).constData(), 0600); },
         true},
        {"a link to a folder",
         [](const Folder& f) {
             QDir().mkpath(f.path(QStringLiteral("elsewhere")));
             QFile::link(f.path(QStringLiteral("elsewhere")), f.file());
         },
         true},
        {"a folder", [](const Folder& f) { QDir().mkpath(f.file()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        c.make(folder);
        auto store = fileStore(folder.file());
        ASSERT_EQ(store->loadReport().kind, Kind::unopenable);
        store->setRetryDelay(60000);
        store->record(entryAt(T), true);
        std::optional<bool> saved;
        store->clear([&](bool ok) { saved = ok; });
        ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }, 5000));
        EXPECT_EQ(*saved, c.cleared);
        if (c.cleared) {
            EXPECT_TRUE(store->lastWriteError().isEmpty());
            auto next = fileStore(folder.file());
            EXPECT_EQ(next->loadReport().kind, Kind::read);
            EXPECT_TRUE(next->entries().isEmpty());
            EXPECT_TRUE(next->days().isEmpty());
            // A link goes, not what it points to.
            EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral("elsewhere"))).isDir() ||
                        !QFileInfo::exists(folder.path(QStringLiteral("elsewhere"))));
            // Later reads are kept again.
            store->record(entryAt(T.addSecs(5)), true);
            store->flushAndWait();
            EXPECT_EQ(fileStore(folder.file())->entries().size(), 1);
        } else {
            EXPECT_FALSE(store->lastWriteError().isEmpty());
            EXPECT_TRUE(QFileInfo(folder.file()).isDir());
        }
    }
}

TEST(ReadingHistoryStore, WritesThatKeepFailingAreToldOnce) {
    Folder folder;
    folder.write(QStringLiteral("blocked"), "x");
    auto store = fileStore(folder.path(QStringLiteral("blocked/reading-history.json")), 0.01);
    store->setRetryDelay(10);
    QStringList told;
    store->onWriteFailed = [&](const QString& error) { told << error; };
    store->record(entryAt(T), true);
    ASSERT_TRUE(test::waitUntil([&] { return !told.isEmpty(); }, 10000));
    store->record(entryAt(T.addSecs(1)), true);
    // Further failures, and the retries go on, but nothing more is told.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(test::waitUntil([&] { return store->writeScheduled(); }, 5000));
        store->flush();
        store->writeQueue().sync();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(told.size(), 1);
    EXPECT_FALSE(told.first().isEmpty());
}

TEST(ReadingHistoryStore, LoadsLongFilesWholeAndTrimsOnTheNextRecord) {
    Folder folder;
    ReadingHistoryStore::File file;
    for (int i = 0; i < 700; ++i) file.entries.append(entryAt(T.addSecs(-i)));
    file.version = 7;  // another version reads like version 1
    ASSERT_TRUE(ReadingHistoryStore::write(file, folder.file()));
    auto store = fileStore(folder.file());
    ASSERT_EQ(store->entries().size(), 700);
    store->record(entryAt(T.addSecs(1)), true);
    EXPECT_EQ(store->entries().size(), 500);
}

TEST(ReadingHistoryStore, AFailedWriteIsRetriedUntilItLands) {
    Folder folder;
    // A regular file where the history's folder must go: every write fails until it is gone.
    folder.write(QStringLiteral("blocked"), "x");
    const QString url = folder.path(QStringLiteral("blocked/reading-history.json"));
    auto store = fileStore(url, 0.01);
    store->setRetryDelay(20);
    const auto entry = entryAt(T);
    store->record(entry, true);
    store->flush();
    store->writeQueue().sync();
    EXPECT_FALSE(store->writeScheduled());
    // The write failed; a retry is armed on its own.
    ASSERT_TRUE(test::waitUntil([&] { return store->writeScheduled(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(url));
    ASSERT_TRUE(QFile::remove(folder.path(QStringLiteral("blocked"))));
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(url); }, 10000));
    store->writeQueue().sync();
    EXPECT_EQ(fileStore(url)->entries().value(0).id, entry.id);
}

TEST(ReadingHistoryStore, QuittingWritesWhatIsPendingAlsoAfterAFailure) {
    Folder folder;
    {
        // Quitting within the coalescing delay.
        auto store = fileStore(folder.file(), 60);
        store->record(entryAt(T), true);
        store->flushAndWait();
        EXPECT_EQ(fileStore(folder.file())->entries().size(), 1);
    }
    // A write failed: its report reached the main thread and armed a retry a minute away, or the
    // quit starts before the report arrives and no retry is armed yet.
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported ? "the failure was reported" : "the report is still queued");
        folder.write(QStringLiteral("blocked"), "x");
        const QString url = folder.path(QStringLiteral("blocked/reading-history.json"));
        auto store = fileStore(url, 0.01);
        store->setRetryDelay(60000);
        store->record(entryAt(T), true);
        store->flush();
        store->writeQueue().sync();
        if (reported)
            ASSERT_TRUE(test::waitUntil([&] { return store->writeScheduled(); }, 5000));
        else
            EXPECT_FALSE(store->writeScheduled());
        QFile::remove(folder.path(QStringLiteral("blocked")));
        store->flushAndWait();
        EXPECT_EQ(fileStore(url)->entries().size(), 1);
        QDir(folder.path(QStringLiteral("blocked"))).removeRecursively();
    }
}

TEST(ReadingHistoryStore, ClearingRemovesTheSetAsideCopiesAndReportsAFailedWrite) {
    Folder folder;
    folder.write(QStringLiteral("reading-history.json"), "garbage");
    auto store = fileStore(folder.file());
    store->record(entryAt(T), true);
    store->flushAndWait();
    folder.write(QStringLiteral("reading-history.unreadable-20260101-000000.json"), "old");
    ASSERT_EQ(ReadingHistoryStore::setAsideCopies(folder.file()).size(), 2);

    std::optional<bool> saved;
    store->clear([&](bool ok) { saved = ok; });
    ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }, 5000));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(ReadingHistoryStore::setAsideCopies(folder.file()).isEmpty());
    const QJsonObject doc = QJsonDocument::fromJson(folder.read()).object();
    EXPECT_EQ(doc.value(QStringLiteral("version")).toInt(), 1);
    EXPECT_TRUE(doc.value(QStringLiteral("entries")).toArray().isEmpty());
    EXPECT_TRUE(doc.value(QStringLiteral("days")).toArray().isEmpty());

    // A clear that cannot reach the disk says so.
    store->record(entryAt(T), true);
    store->flushAndWait();
    ASSERT_TRUE(QFile::remove(folder.file()));
    ASSERT_TRUE(QDir().mkdir(folder.file()));  // nothing can replace a folder
    saved.reset();
    store->setRetryDelay(60000);
    store->clear([&](bool ok) { saved = ok; });
    ASSERT_TRUE(test::waitUntil([&] { return saved.has_value(); }, 5000));
    EXPECT_FALSE(*saved);
    EXPECT_TRUE(store->writeScheduled());  // and it will be tried again
}

}  // namespace
}  // namespace zeto
