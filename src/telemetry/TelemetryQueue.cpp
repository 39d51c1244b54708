/*
 * Keeps captured rows in memory and mirrors them to one file. Construction loads the file once;
 * after that, changes go through mutate, which edits, trims, copies and enqueues a write while it
 * holds the lock. The disk work runs later on a serial queue, from the copy, so callers do not
 * wait for it. A shared counter lets a queued write notice that a newer one follows and skip
 * itself. Readers take the same lock and get copies.
 */
#include "telemetry/TelemetryQueue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/files/StoredFile.h"
#include "platform/paths/AppPaths.h"

namespace zeto {

namespace {

template <class Row>
void trimFront(QList<Row>& rows, qsizetype cap) {
    if (rows.size() > cap)
        rows.remove(0, rows.size() - cap);
}

// Skipped rows do not count towards the limit, so foreign rows at the front cannot hide later ones
// that match. A negative limit is treated as zero and gives an empty list.
template <class Row>
QList<Row> belonging(const QList<Row>& rows, const std::optional<QString>& owner, int limit) {
    QList<Row> taken;
    for (const Row& row : rows) {
        if (taken.size() >= std::max(limit, 0))
            break;
        if (!row.owner || (owner && *row.owner == *owner))
            taken.append(row);
    }
    return taken;
}

// A row without an owner is foreign to nobody, so dropForeignRows keeps it.
template <class Row>
bool isForeign(const Row& row, const QString& owner) {
    return row.owner && *row.owner != owner;
}
}  // namespace

// Nothing is trimmed here, so the list may exceed its cap until mutate cuts it back after the
// change.
void TelemetrySpool::appendEvents(const QList<TelemetryEvent>& rows) {
    events.append(rows);
}

void TelemetrySpool::appendCrashes(const QList<TelemetryCrash>& rows) {
    crashes.append(rows);
}

void TelemetrySpool::removeRows(const QSet<QString>& eventIDs, const QSet<QString>& crashIDs) {
    if (!eventIDs.isEmpty())
        events.removeIf([&](const TelemetryEvent& e) { return eventIDs.contains(e.id); });
    if (!crashIDs.isEmpty())
        crashes.removeIf([&](const TelemetryCrash& c) { return crashIDs.contains(c.id); });
}

void TelemetrySpool::clear() {
    events.clear();
    crashes.clear();
}

QByteArray TelemetrySpool::toJson() const {
    QJsonArray eventRows;
    for (const TelemetryEvent& event : events) eventRows.append(event.toJson());
    QJsonArray crashRows;
    for (const TelemetryCrash& crash : crashes) crashRows.append(crash.toJson());
    return QJsonDocument(QJsonObject{{QStringLiteral("events"), eventRows},
                                     {QStringLiteral("crashes"), crashRows}})
        .toJson(QJsonDocument::Compact);
}

// Decoding is all or nothing: one bad row in either list rejects the whole spool. A failed parse
// leaves an empty document, so the lookups before the check find only undefined values.
std::optional<TelemetrySpool> TelemetrySpool::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonObject object = document.object();
    const QJsonValue events = object.value(QStringLiteral("events"));
    const QJsonValue crashes = object.value(QStringLiteral("crashes"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !events.isArray() ||
        !crashes.isArray())
        return std::nullopt;
    TelemetrySpool spool;
    for (const QJsonValue& row : events.toArray()) {
        std::optional<TelemetryEvent> event = TelemetryEvent::fromJson(row);
        if (!event)
            return std::nullopt;
        spool.events.append(std::move(*event));
    }
    for (const QJsonValue& row : crashes.toArray()) {
        std::optional<TelemetryCrash> crash = TelemetryCrash::fromJson(row);
        if (!crash)
            return std::nullopt;
        spool.crashes.append(std::move(*crash));
    }
    return spool;
}

TelemetryQueue::TelemetryQueue(QString fileURL)
    : fileURL_(std::move(fileURL)), writes_(QStringLiteral("com.zetoreader.telemetry.spool")) {
    // The spool holds at most a few hundred small rows; a far larger file is not ours to read.
    const StoredFileRead file = readStoredFile(fileURL_, maxFileBytes);
    if (file.outcome != StoredFileRead::Outcome::read)
        return;
    // No lock is needed, since no other thread can know the object during construction. The
    // trimmed rows live in memory only; the file keeps its longer list until a change is written.
    if (std::optional<TelemetrySpool> loaded = TelemetrySpool::fromJson(file.bytes)) {
        trimFront(loaded->events, maxEvents);
        trimFront(loaded->crashes, maxCrashes);
        storage_ = std::move(*loaded);
    }
}

TelemetryQueue::~TelemetryQueue() = default;

// The change runs with the lock held, and QMutex is not recursive, so a callback that calls
// rows(), storage() or mutate() on this queue would deadlock.
void TelemetryQueue::mutate(const std::function<void(TelemetrySpool&)>& change) {
    QMutexLocker locker(&lock_);
    change(storage_);
    trimFront(storage_.events, maxEvents);
    trimFront(storage_.crashes, maxCrashes);
    // Qt's lists share their data until one side changes, so this copy is cheap and later changes
    // do not reach it.
    TelemetrySpool snapshot = storage_;
    // The job captures the path, the snapshot and the shared counter instead of this object, so it
    // touches no member that needs the lock.
    const QString url = fileURL_;
    // Numbering and enqueueing under one lock keeps both in the same order. If changes 1, 2 and 3
    // are queued before the first job runs, jobs 1 and 2 see a counter of 3 and skip, and only job
    // 3 writes.
    const quint64 generation = ++*latest_;
    // A snapshot that a newer one follows is skipped: the newer one is written after it anyway.
    writes_.async([snapshot = std::move(snapshot), url, generation, latest = latest_] {
        if (generation == latest->load())
            write(snapshot, url);
    });
}

TelemetryQueue::Rows TelemetryQueue::rows(const std::optional<QString>& owner, int eventLimit,
                                          int crashLimit) const {
    // Both lists are taken under one lock, so they show the same moment of the spool.
    QMutexLocker locker(&lock_);
    return {belonging(storage_.events, owner, eventLimit),
            belonging(storage_.crashes, owner, crashLimit)};
}

// The check runs in its own scope because mutate takes the same lock and would block forever if it
// were still held. Rows added between the two steps are covered, since the removal tests every row
// again.
void TelemetryQueue::dropForeignRows(const QString& owner) {
    {
        QMutexLocker locker(&lock_);
        const bool any =
            std::any_of(storage_.events.cbegin(), storage_.events.cend(),
                        [&](const TelemetryEvent& e) { return isForeign(e, owner); }) ||
            std::any_of(storage_.crashes.cbegin(), storage_.crashes.cend(),
                        [&](const TelemetryCrash& c) { return isForeign(c, owner); });
        if (!any)
            return;
    }
    mutate([&owner](TelemetrySpool& spool) {
        spool.events.removeIf([&](const TelemetryEvent& e) { return isForeign(e, owner); });
        spool.crashes.removeIf([&](const TelemetryCrash& c) { return isForeign(c, owner); });
    });
}

TelemetrySpool TelemetryQueue::storage() const {
    QMutexLocker locker(&lock_);
    return storage_;
}

qsizetype TelemetryQueue::rowCount() const {
    QMutexLocker locker(&lock_);
    return storage_.events.size() + storage_.crashes.size();
}

// An empty spool is stored as no file at all, which loads as an empty spool again. This runs on
// the serial queue without the lock, so it must use only its arguments.
void TelemetryQueue::write(const TelemetrySpool& snapshot, const QString& fileURL) {
    if (snapshot.events.isEmpty() && snapshot.crashes.isEmpty()) {
        QFile::remove(fileURL);
        return;
    }
    writeStoredFile(fileURL, snapshot.toJson());
}

QString telemetrySpoolURL() {
    return paths::applicationSupportFolder() + QStringLiteral("/telemetry.json");
}

}  // namespace zeto
