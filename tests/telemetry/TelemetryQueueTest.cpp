// The on-disk spool: loading, caps, batches, owners, concurrent writers and a killed writer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include <sys/stat.h>
#include <vector>

#include "support/TestEnvironment.h"
#include "telemetry/TelemetryQueue.h"

namespace zeto {
namespace {

// Each call makes a fresh id, so two rows of the same kind still compare as different and an
// equality check identifies one particular row. Without an owner argument the row is ownerless.
TelemetryEvent event(const QString& kind = "region", std::optional<QString> owner = {}) {
    return {newTelemetryID(), "read_started", telemetryNow(), {{"kind", kind}}, std::move(owner)};
}

// The number is put into the signature in decimal, so crash(12) is signed "ZetoReader+0x12". The
// same text serves as the only frame.
TelemetryCrash crash(int n, std::optional<QString> owner = {}) {
    const QString signature = QStringLiteral("ZetoReader+0x%1").arg(n);
    return {
        newTelemetryID(), TelemetryCrash::Kind::crash, signature, telemetryNow(), {signature}, {},
        std::move(owner)};
}

// Keeps the order of the rows, so comparing two results checks the order as well as the
// membership.
QStringList idsOf(const QList<TelemetryEvent>& rows) {
    QStringList ids;
    for (const TelemetryEvent& row : rows) ids << row.id;
    return ids;
}

// GoogleTest builds a new fixture for each test, so each one has its own directory. Queues are
// locals of the test bodies and are therefore destroyed before the directory is removed.
class SpoolTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name = "telemetry.json") const { return dir.path() + u'/' + name; }
    // A file that is missing and a file that is empty both come back as no bytes, so tests that
    // care about existence ask QFileInfo instead.
    QByteArray contents(const QString& name = "telemetry.json") const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The bytes have reached the file when this returns, because the QFile is closed as it goes
    // out of scope. A failed open ends only this helper, not the calling test.
    void writeFile(const QByteArray& bytes, const QString& name = "telemetry.json") {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The change can be seen in the queue's memory at once, but the file may follow later. Callers
    // run writes().sync() before they look at the file or open a second queue on it.
    static void append(TelemetryQueue& queue, const QList<TelemetryEvent>& rows) {
        queue.mutate([&](TelemetrySpool& spool) { spool.appendEvents(rows); });
    }
    QTemporaryDir dir{test::privateRoot() + QStringLiteral("/spool-XXXXXX")};
};

TEST_F(SpoolTest, AMissingOrForeignFileLoadsEmptyAndIsReplacedWhole) {
    EXPECT_EQ(TelemetryQueue(path()).rowCount(), 0);
    writeFile("{ not telemetry at all }");
    {
        TelemetryQueue queue(path());
        EXPECT_EQ(queue.rowCount(), 0);
        EXPECT_EQ(contents(), "{ not telemetry at all }");  // untouched until the first change
        const TelemetryEvent row = event();
        append(queue, {row});
        // Without this wait the second queue below could load the file before the new row is in
        // it.
        queue.writes().sync();
        EXPECT_EQ(TelemetryQueue(path()).storage().events, QList<TelemetryEvent>{row});
        // The mask keeps the owner, group and other bits and leaves out Qt's separate bits for the
        // current user. What remains must be read and write for the owner alone, which is mode
        // 0600.
        EXPECT_EQ(QFileInfo(path()).permissions() & QFile::Permissions(0x7077),
                  QFile::ReadOwner | QFile::WriteOwner);
    }
    // A row that does not decode makes the whole file unreadable, not half of it.
    writeFile(R"({"events":[{"id":"a","name":"x","timestamp":1,"properties":{}},{"id":"b"}],)"
              R"("crashes":[]})");
    EXPECT_EQ(TelemetryQueue(path()).rowCount(), 0);
    // Both lists are required: a file with valid events but no crashes key counts as unreadable
    // too.
    writeFile(R"({"events":[]})");
    EXPECT_EQ(TelemetryQueue(path()).rowCount(), 0);

    // A spool far larger than the caps let ours grow is not read at all; a FIFO does not block.
    const TelemetryEvent row = event();
    {
        TelemetryQueue queue(path());
        append(queue, {row});
        queue.writes().sync();
    }
    const QByteArray one = contents();
    // Shows that the unpadded file loads, so that the failure after padding can only come from its
    // size.
    ASSERT_EQ(TelemetryQueue(path()).rowCount(), 1);
    // The spaces go in front of the closing brace, so the text is still valid JSON with the same
    // row. Its length is the old size plus maxFileBytes, which is over the limit for any row.
    writeFile(one.left(one.size() - 1) + QByteArray(TelemetryQueue::maxFileBytes, ' ') + "}");
    EXPECT_EQ(TelemetryQueue(path()).rowCount(), 0);
    QFile::remove(path());
    // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(TelemetryQueue(path()).rowCount(), 0);
}

TEST_F(SpoolTest, TheCapsDropTheOldestOnLoadAndOnEveryChange) {
    // The rows are added to the lists directly, not through appendEvents or a queue, which is how
    // the spool can hold more than the caps allow.
    TelemetrySpool big;
    for (int i = 0; i < 600; ++i) big.events.append(event());
    for (int i = 0; i < 30; ++i) big.crashes.append(crash(i));
    const QByteArray file = QJsonDocument::fromJson(big.toJson()).toJson();  // indented
    writeFile(file);
    TelemetryQueue queue(path());
    TelemetrySpool loaded = queue.storage();
    ASSERT_EQ(loaded.events.size(), 500);
    // Of 600 events the last 500 are kept, so the first survivor is number 100. Of 30 crashes the
    // last 25 are kept, which starts at number 5.
    EXPECT_EQ(loaded.events.first(), big.events[100]);
    ASSERT_EQ(loaded.crashes.size(), 25);
    EXPECT_EQ(loaded.crashes.first(), big.crashes[5]);
    queue.writes().sync();
    // Had loading saved the trimmed spool, the file would now hold 500 events instead of the 600
    // written above.
    EXPECT_EQ(contents(), file);  // loading wrote nothing back

    const TelemetryEvent newest = event();
    append(queue, {newest});
    queue.mutate([&](TelemetrySpool& spool) {
        spool.appendCrashes({crash(1), crash(2), crash(3)});
    });
    loaded = queue.storage();
    // The list was full, so one new event pushes out one old one and the head moves from 100 to
    // 101. Three new crashes move the other head from 5 to 8.
    EXPECT_EQ(loaded.events.first(), big.events[101]);
    EXPECT_EQ(loaded.events.last(), newest);
    EXPECT_EQ(loaded.crashes.size(), 25);
    EXPECT_EQ(loaded.crashes.first(), big.crashes[8]);
    queue.writes().sync();
    EXPECT_EQ(TelemetryQueue(path()).storage(), loaded);

    // An empty spool is stored as no file at all, so clearing deletes the file instead of writing
    // two empty lists.
    queue.mutate([](TelemetrySpool& spool) { spool.clear(); });
    queue.writes().sync();
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(SpoolTest, BatchesTakeTheOldestRowsOfTheirOwnerAndRemoveNothing) {
    TelemetryQueue queue(path());
    QList<TelemetryEvent> plain;
    for (int i = 0; i < 80; ++i) plain.append(event());
    append(queue, plain);
    // The limits are 50 events and 5 crashes. The rows are handed out as copies: the count of 80
    // below shows that taking a batch does not shorten the spool.
    auto [events, crashes] = queue.rows(std::nullopt, 50, 5);
    EXPECT_EQ(events, plain.first(50));
    EXPECT_TRUE(crashes.isEmpty());
    EXPECT_EQ(queue.rowCount(), 80);
    // A negative limit counts as nothing to take, not as no limit.
    EXPECT_TRUE(queue.rows(std::nullopt, -1, -1).first.isEmpty());

    queue.mutate([](TelemetrySpool& spool) { spool.clear(); });
    const QList<TelemetryEvent> mixed = {event("a1", "a"), event("n1"), event("b1", "b"),
                                         event("a2", "a"), event("n2")};
    append(queue, mixed);
    queue.mutate([](TelemetrySpool& spool) { spool.appendCrashes({crash(1, "a"), crash(2)}); });
    // With no owner given, only the ownerless rows qualify, here positions 1 and 4. Tagged rows
    // are held back, not sent anonymously.
    EXPECT_EQ(idsOf(queue.rows(std::nullopt, 50, 5).first), idsOf({mixed[1], mixed[4]}));
    // An owner gets both its own rows and the ownerless ones, interleaved as they were recorded.
    // Only b1 is missing.
    EXPECT_EQ(idsOf(queue.rows(QStringLiteral("a"), 50, 5).first),
              idsOf({mixed[0], mixed[1], mixed[3], mixed[4]}));
    // Crashes follow the same rule: for a, its own and the ownerless one make two, and for b only
    // the ownerless one is left.
    EXPECT_EQ(queue.rows(QStringLiteral("a"), 50, 5).second.size(), 2);
    EXPECT_EQ(queue.rows(QStringLiteral("b"), 50, 5).second.size(), 1);
}

TEST_F(SpoolTest, ForeignRowsGoFromMemoryAndDiskAndNothingIsWrittenWithoutThem) {
    TelemetrySpool start;
    start.events = {event("a1", "a"), event("n1"), event("b1", "b")};
    start.crashes = {crash(1, "a"), crash(2, "b"), crash(3)};
    const QByteArray file = QJsonDocument::fromJson(start.toJson()).toJson();
    writeFile(file);
    TelemetryQueue queue(path());
    // One event and one crash have no owner, so two rows remain of six.
    queue.dropForeignRows("c");  // every tagged row is foreign to c
    queue.writes().sync();
    EXPECT_EQ(queue.rowCount(), 2);
    TelemetryQueue again(path());
    EXPECT_EQ(again.storage(), queue.storage());

    // Puts all six rows back, since the drop for c has already rewritten the file.
    writeFile(file);
    TelemetryQueue other(path());
    other.dropForeignRows("b");
    other.writes().sync();
    const TelemetrySpool kept = other.storage();
    EXPECT_EQ(kept.events, (QList<TelemetryEvent>{start.events[1], start.events[2]}));
    EXPECT_EQ(kept.crashes, (QList<TelemetryCrash>{start.crashes[1], start.crashes[2]}));
    // Saved now because the file is deleted below. It is parsed at the end to show that the disk
    // had lost the foreign rows as well as the memory.
    const QByteArray written = contents();
    other.dropForeignRows("b");
    other.writes().sync();
    // With the file gone, even a write of unchanged contents would show, because it would create
    // the file again.
    QFile::remove(path());
    other.dropForeignRows("b");  // nothing foreign left: no write brings the file back
    other.writes().sync();
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(TelemetrySpool::fromJson(written), kept);
}

TEST_F(SpoolTest, AnUploadedBatchIsRemovedByIdNotByPosition) {
    TelemetryQueue queue(path());
    QList<TelemetryEvent> base;
    for (int i = 0; i < 500; ++i) base.append(event());
    // Fills the event list exactly to its cap, so each later event pushes out the oldest one.
    append(queue, base);
    const QList<TelemetryEvent> inFlight = queue.rows(std::nullopt, 50, 5).first;
    const QList<TelemetryEvent> arrived = {event("document"), event("document")};
    // The two arrivals push out base[0] and base[1], although both are in the batch that was taken
    // just before.
    for (const TelemetryEvent& row : arrived) append(queue, {row});
    EXPECT_EQ(queue.storage().events.first(), base[2]);  // the cap trimmed the head meanwhile

    QSet<QString> ids;
    for (const TelemetryEvent& row : inFlight) ids.insert(row.id);
    // Two of the 50 ids are already gone, so 48 rows are removed and 500 becomes 452. Removing the
    // first 50 by position would also have taken base[50] and base[51], which were never in the
    // batch.
    queue.mutate([&](TelemetrySpool& spool) { spool.removeRows(ids, {}); });
    const QList<TelemetryEvent> left = queue.storage().events;
    ASSERT_EQ(left.size(), 452);
    EXPECT_EQ(left.first(), base[50]);
    EXPECT_EQ(left[1], base[51]);
    // The two rows recorded while the batch was out are the last of the 452 and must survive its
    // removal.
    EXPECT_EQ(left.mid(450), arrived);
}

TEST_F(SpoolTest, EightThreadsAppendingTenThousandRowsLoseNoneAndCorruptNothing) {
    TelemetryQueue queue(path());
    constexpr int threads = 8;
    constexpr int perThread = 1250;
    // Changed only inside changes, which run under the queue's lock.
    int order = 0;
    // Each list notes the sequence numbers given to its kind of row, in the order in which the
    // changes ran. That is the reference for what the caps should have kept.
    QList<int> eventOrders;
    QList<int> crashOrders;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            // The thread number is captured by value because the loop variable changes while
            // threads are starting. Everything else is shared by reference and stays alive until
            // the joins below.
            for (int i = 0; i < perThread; ++i) {
                const QString tag = QStringLiteral("%1:%2").arg(t).arg(i);
                // Indexes 0, 8 and so on to 1248 become crashes, 157 for each thread. That makes
                // 1256 crashes and 8744 events in all, so both caps overflow many times.
                if (i % 8 == 0) {
                    TelemetryCrash row = crash(i);
                    queue.mutate([&](TelemetrySpool& spool) {
                        // The number is noted before it is increased in the next statement, so the
                        // list and the row carry the same value. Taking it outside the change
                        // would let numbers and rows fall out of step.
                        crashOrders.append(order);
                        row.context = {{"order", QString::number(order++)}, {"tag", tag}};
                        spool.appendCrashes({row});
                    });
                } else {
                    TelemetryEvent row = event();
                    queue.mutate([&](TelemetrySpool& spool) {
                        eventOrders.append(order);
                        row.properties = {{"order", QString::number(order++)}, {"tag", tag}};
                        spool.appendEvents({row});
                    });
                }
            }
        });
    // The counters are plain variables, so they may be read without the queue's lock only after
    // all the writers have ended.
    for (std::thread& writer : writers) writer.join();
    queue.writes().sync();
    ASSERT_EQ(order, threads * perThread);  // every change was applied

    // What is kept is exactly the newest rows of each list, in the order the changes ran.
    const TelemetrySpool kept = queue.storage();
    QList<int> keptEvents;
    for (const TelemetryEvent& row : kept.events)
        keptEvents << row.properties.value("order").toInt();
    QList<int> keptCrashes;
    for (const TelemetryCrash& row : kept.crashes)
        keptCrashes << row.context.value("order").toInt();
    // The reference is cut to its tail: with 8744 events and a cap of 500, the kept ones must be
    // those from position 8244 on.
    EXPECT_EQ(keptEvents, eventOrders.mid(eventOrders.size() - TelemetryQueue::maxEvents));
    EXPECT_EQ(keptCrashes, crashOrders.mid(crashOrders.size() - TelemetryQueue::maxCrashes));
    EXPECT_EQ(TelemetryQueue(path()).storage(), kept);  // the file is the newest state
}

TEST_F(SpoolTest, AWriterKilledMidWriteLeavesAWholeFile) {
    // Carried across the rounds, because each child continues with the file that the previous one
    // left behind.
    qsizetype atLeast = 0;
    for (int round = 1; round <= 6; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(ZETO_TELEMETRY_CHILD), {"spool", path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // The line break belongs to the target: without it, waiting for "write 7" would already be
        // satisfied by "write 70". The targets are 7, 14 and so on up to 42.
        const QByteArray target = "write " + QByteArray::number(round * 7) + "\n";
        QByteArray out;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                // The output is collected because a line can arrive split over two reads. Waiting
                // on the process also moves its data along without an event loop.
                writer.waitForReadyRead(50);
                out += writer.readAllStandardOutput();
                return out.contains(target);
            },
            20000));
        // On Unix this sends SIGKILL, which a process cannot catch, so the child has no chance to
        // finish or tidy up a write.
        writer.kill();
        writer.waitForFinished(10000);
        // The bytes are parsed directly. A TelemetryQueue would turn a damaged file into an empty
        // spool and hide the difference.
        const std::optional<TelemetrySpool> spool = TelemetrySpool::fromJson(contents());
        ASSERT_TRUE(spool) << "round " << round;
        // Each round adds to what the last one left; nothing already written is lost.
        atLeast = std::min<qsizetype>(TelemetryQueue::maxEvents, atLeast + round * 7);
        // More rows than the minimum are fine, since the child can complete further writes before
        // the kill reaches it. The minimum grows by 7, then 14, and ends at 147.
        EXPECT_GE(spool->events.size(), atLeast);
    }
}

TEST_F(SpoolTest, AReaderRacingTheWriterNeverSeesAPartialSpool) {
    // The kill rounds rarely land between the file's truncation and its write; a reader that
    // keeps reading meets that moment on every run of a plain rewrite.
    QProcess writer;
    writer.start(QStringLiteral(ZETO_TELEMETRY_CHILD), {"spool", path()});
    ASSERT_TRUE(writer.waitForStarted(10000));
    // Starts the measuring only after the child has reported something. The output is left unread
    // and is counted in the loop.
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    int reads = 0, broken = 0, writes = 0;
    QElapsedTimer clock;
    clock.start();
    // Both counts must reach 100, so neither a slow reader nor a slow writer passes with little
    // overlap. The clock ends the loop if the child stops.
    while ((writes < 100 || reads < 100) && clock.elapsed() < 30000) {
        // Opened anew in each pass, so that each read starts from whatever the path names at that
        // moment.
        QFile in(path());
        if (in.open(QIODevice::ReadOnly)) {
            ++reads;
            // Adds one for each content that does not parse, and an empty file counts as such.
            broken += !TelemetrySpool::fromJson(in.readAll());
        }
        // A zero timeout takes in whatever output is ready without slowing the reader down.
        writer.waitForReadyRead(0);
        writes += int(writer.readAllStandardOutput().count('\n'));
    }
    writer.kill();
    writer.waitForFinished(10000);
    // Confirms that the loop ended because enough writes took place and not because the time ran
    // out.
    EXPECT_GE(writes, 100);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

}  // namespace
}  // namespace zeto
