#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/SerialQueue.h"
#include "telemetry/TelemetryCrash.h"
#include "telemetry/TelemetryEvent.h"

namespace zeto {

// The rows captured but not yet accepted by the server; the content of "telemetry.json".
struct TelemetrySpool {
    QList<TelemetryEvent> events;   // oldest first
    QList<TelemetryCrash> crashes;  // oldest first

    bool operator==(const TelemetrySpool&) const = default;

    // The changes handed to TelemetryQueue::mutate.
    void appendEvents(const QList<TelemetryEvent>& rows);
    void appendCrashes(const QList<TelemetryCrash>& rows);
    // An empty set leaves its list alone.
    void removeRows(const QSet<QString>& eventIDs, const QSet<QString>& crashIDs);
    void clear();

    // {"events": [...], "crashes": [...]}, compact; every date is a row's "timestamp", seconds
    // since 1970 as a JSON number.
    QByteArray toJson() const;
    // Both keys are required and every row must decode.
    static std::optional<TelemetrySpool> fromJson(const QByteArray& json);
};

// The spool in memory, changed under one lock, trimmed to its caps, and written whole after every
// change, in order, on a serial queue of its own (atomically, 0600). Any thread may use it.
class TelemetryQueue {
public:
    static constexpr qsizetype maxEvents = 500;
    static constexpr qsizetype maxCrashes = 25;
    // A spool file larger than this is not read (500 events take well under 1 MB).
    static constexpr qint64 maxFileBytes = qint64(4) << 20;
    using Rows = std::pair<QList<TelemetryEvent>, QList<TelemetryCrash>>;

    // Loads the file; a missing or undecodable one gives an empty spool and is left as it is
    // until the first change. The newest rows within the caps are kept.
    explicit TelemetryQueue(QString fileURL);
    ~TelemetryQueue();
    TelemetryQueue(const TelemetryQueue&) = delete;
    TelemetryQueue& operator=(const TelemetryQueue&) = delete;

    const QString& fileURL() const { return fileURL_; }

    // Applies `change` under the lock, trims the oldest rows past the caps and enqueues a write of
    // the result before the lock is released, so the file always ends as the newest state.
    void mutate(const std::function<void(TelemetrySpool&)>& change);
    // The first rows, in spool order, that are ownerless or belong to `owner` (with no owner,
    // only ownerless ones), at most the limits. Removes nothing.
    Rows rows(const std::optional<QString>& owner, int eventLimit, int crashLimit) const;
    // Removes every row tagged with another owner; writes nothing when there is none.
    void dropForeignRows(const QString& owner);

    // The current spool, read under the lock.
    TelemetrySpool storage() const;
    qsizetype rowCount() const;
    // The serial queue every write runs on; sync() on it waits for the writes enqueued before.
    SerialQueue& writes() { return writes_; }

private:
    static void write(const TelemetrySpool& snapshot, const QString& fileURL);

    QString fileURL_;
    mutable QMutex lock_;
    SerialQueue writes_;
    TelemetrySpool storage_;
    // The number of the newest snapshot enqueued.
    std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
};

// "telemetry.json" in the application's folder (which is created, 0700).
QString telemetrySpoolURL();

}  // namespace zeto
