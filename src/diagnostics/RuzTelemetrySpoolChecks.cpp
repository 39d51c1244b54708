// The on-disk spool: loading, caps, batches, crash rows, and the spool under concurrent writers.
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <numeric>

#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzTelemetryFixtures.h"

namespace zeto::RuzSelfTest {

namespace {

const QString kScratchPrefix = QStringLiteral("zetoreader-telemetry-");

// The change is visible in the queue's memory as soon as mutate() returns, while the file may lag
// behind. Code that reads the file afterwards has to call writes().sync() first.
void appendEvent(TelemetryQueue& queue, const TelemetryEvent& event) {
    queue.mutate([&](TelemetrySpool& spool) { spool.appendEvents({event}); });
}

// Removal works on ids and not on positions, because the rows in the queue can shift between
// reading a batch and dropping it.
QSet<QString> eventIDs(const QList<TelemetryEvent>& events) {
    QSet<QString> ids;
    for (const TelemetryEvent& event : events) ids.insert(event.id);
    return ids;
}

// Keeps the order of both lists, so two spools holding the same rows in a different sequence
// compare unequal. The bar marks where events end, which keeps a row from passing when it sits in
// the wrong list.
QStringList idsInOrder(const TelemetrySpool& spool) {
    QStringList ids;
    for (const TelemetryEvent& event : spool.events) ids << event.id;
    ids << QStringLiteral("|");
    for (const TelemetryCrash& crash : spool.crashes) ids << crash.id;
    return ids;
}

}  // namespace

// Each reload opens a second TelemetryQueue on the same path, which can only know what reached the
// disk. Checks on the first queue cover the state in memory.
void runTelemetrySpoolChecks() {
    const QString folder = makeScratchFolder(kScratchPrefix);
    const QString absent = folder + QStringLiteral("/absent.json");
    const QString corrupt = folder + QStringLiteral("/corrupt.json");
    const QString capped = folder + QStringLiteral("/capped.json");

    check(QStringLiteral("an absent spool file loads empty"),
          TelemetryQueue(absent).storage().events.isEmpty());
    {
        // The inner scope closes the file, and so flushes it, before a queue opens the same path.
        QFile file(corrupt);
        if (file.open(QIODevice::WriteOnly))
            file.write("{ not telemetry at all }");
    }
    {
        TelemetryQueue queue(corrupt);
        check(QStringLiteral("a corrupt spool file loads empty"), queue.storage().events.isEmpty());
        const TelemetryEvent event = makeFixtureEvent();
        appendEvent(queue, event);
        // Without this wait the second queue could open the file while the new event is still
        // unwritten.
        queue.writes().sync();
        check(QStringLiteral(u"…and is replaced whole, not appended to"),
              TelemetryQueue(corrupt).storage().events == QList<TelemetryEvent>{event});
    }

    // Remembers each event in the order it was appended, so the checks can name by index which
    // rows must survive the cap.
    QList<TelemetryEvent> series;
    TelemetryQueue queue(capped);
    for (int k = 0; k < 525; ++k) {
        series.append(makeFixtureEvent(
            {{QStringLiteral("advances"), telemetryBucket(k, telemetryCountEdges())}}));
        appendEvent(queue, series.last());
    }
    // Of 525 events the cap keeps 500, so the 25 oldest, series[0] to series[24], are gone and
    // series[25] is the new head.
    check(QStringLiteral("the spool is capped"), queue.rowCount() == 500);
    const TelemetrySpool stored = queue.storage();
    check(QStringLiteral("the cap drops the OLDEST rows"),
          !stored.events.isEmpty() && stored.events.first() == series[25]);
    queue.writes().sync();
    check(QStringLiteral("the cap survives a reload"), TelemetryQueue(capped).rowCount() == 500);
    // Reading takes copies of the ten oldest rows and leaves the queue at 500. They go only once
    // their ids are handed to removeRows(), so a failed upload would lose nothing.
    const QList<TelemetryEvent> batch = queue.rows(std::nullopt, 10, 5).first;
    check(QStringLiteral("a batch reads oldest-first without removing"),
          batch.size() == 10 && batch.first() == series[25] && queue.rowCount() == 500);
    const QSet<QString> accepted = eventIDs(batch);
    if (!accepted.isEmpty())
        queue.mutate([&](TelemetrySpool& spool) { spool.removeRows(accepted, {}); });
    check(QStringLiteral("an accepted batch is dropped"), queue.rowCount() == 490);

    QList<TelemetryCrash> crashes;
    // With 28 reports and a cap of 25, crashes[0] to crashes[2] fall out and crashes[3] becomes
    // the oldest. The 490 events must stay as they are, as each list has its own cap.
    for (int i = 0; i < 28; ++i) crashes.append(makeFixtureCrash(i));
    queue.mutate([&](TelemetrySpool& spool) { spool.appendCrashes(crashes); });
    const TelemetrySpool withCrashes = queue.storage();
    check(QStringLiteral("crashes spool separately from events"),
          withCrashes.crashes.size() == 25 && withCrashes.events.size() == 490);
    check(QStringLiteral("the crash cap drops the OLDEST reports"),
          !withCrashes.crashes.isEmpty() && withCrashes.crashes.first() == crashes[3]);
    queue.mutate([](TelemetrySpool& spool) { spool.clear(); });
    // The deletion also goes through the pending writes, so the file may still exist until they
    // are finished.
    queue.writes().sync();
    check(QStringLiteral("clearing empties both lists and deletes the file"),
          queue.rowCount() == 0 && !QFileInfo::exists(capped));
    removeFixtureFile(folder);
}

// The first half interleaves an upload with new arrivals step by step on one thread; the second
// uses real threads and repeats the round 400 times, because a lost race shows only now and then.
void runTelemetrySpoolRaceChecks() {
    const QString folder = makeScratchFolder(kScratchPrefix);
    {
        TelemetryQueue queue(folder + QStringLiteral("/races.json"));
        QList<TelemetryEvent> base;
        for (int i = 0; i < 500; ++i) {
            base.append(makeFixtureEvent({{QStringLiteral("kind"), QStringLiteral("region")}}));
            appendEvent(queue, base.last());
        }
        // Stands for a batch being uploaded: base[0] to base[49], copied out while the rows
        // themselves stay queued.
        const QList<TelemetryEvent> inFlight = queue.rows(std::nullopt, 50, 5).first;
        QList<TelemetryEvent> arrived;
        for (int i = 0; i < 2; ++i) {
            arrived.append(
                makeFixtureEvent({{QStringLiteral("kind"), QStringLiteral("document")}}));
            appendEvent(queue, arrived.last());
        }
        // The queue was already full at 500, so the two arrivals push out base[0] and base[1],
        // both of them part of the batch in flight.
        TelemetrySpool stored = queue.storage();
        check(QStringLiteral("the cap trims the head while a batch is in flight"),
              !stored.events.isEmpty() && stored.events.first() == base[2]);
        const QSet<QString> uploaded = eventIDs(inFlight);
        if (!uploaded.isEmpty())
            queue.mutate([&](TelemetrySpool& spool) { spool.removeRows(uploaded, {}); });
        // Of the 50 uploaded ids 48 are still queued, which leaves 452 rows with base[50] at the
        // head. Removing 50 rows by position would have taken base[50] and base[51] too, though
        // they were never uploaded.
        stored = queue.storage();
        check(QStringLiteral("removal by id drops exactly the rows that were uploaded"),
              queue.rowCount() == 452 && stored.events.first() == base[50]);
        check(QStringLiteral(u"…leaving the un-uploaded rows the cap trim shifted still queued"),
              stored.events.contains(base[50]) && stored.events.contains(base[51]));
        check(QStringLiteral(u"…and the captures that arrived mid-upload untouched"),
              stored.events.size() >= 2 && stored.events.mid(stored.events.size() - 2) == arrived);
    }

    int lostWrite = 0;
    int stale = 0;
    int cameBack = 0;
    // 24 rows stay below both caps, 500 events and 25 crashes, so a missing row can't be put down
    // to trimming.
    QList<int> writers(24);
    std::iota(writers.begin(), writers.end(), 0);
    for (int r = 0; r < 400; ++r) {
        const QString file = folder + QStringLiteral("/ordered-%1.json").arg(r);
        TelemetryQueue queue(file);
        // blockingMap() returns only when every writer is done, which keeps the captured reference
        // to the queue valid and lets the count below see the final state.
        QtConcurrent::blockingMap(writers, [&queue](int i) { appendFixtureRow(i, queue); });
        queue.writes().sync();
        lostWrite += queue.rowCount() != 24;
        // Compares the file as a fresh queue loads it with the memory of the queue that wrote it,
        // order included. An older snapshot written last would differ here.
        stale += idsInOrder(TelemetryQueue(file).storage()) != idsInOrder(queue.storage());
        queue.mutate([](TelemetrySpool& spool) { spool.clear(); });
        queue.writes().sync();
        // A write started before the clear but finished after it would bring the file back; the
        // sync has let all of them end before this looks.
        cameBack += QFileInfo::exists(file);
    }
    check(QStringLiteral("every concurrent writer lands"), lostWrite == 0);
    check(QStringLiteral("the file on disk is the newest state, not an older writer's snapshot"),
          stale == 0);
    check(QStringLiteral("clearing cannot be overtaken by a write that was already in flight"),
          cameBack == 0);
    removeFixtureFile(folder);
}

}  // namespace zeto::RuzSelfTest
