#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/SerialQueue.h"
#include "history/ReadingDayStats.h"
#include "history/ReadingHistoryEntry.h"
#include "history/ReadingWeekSummary.h"
#include "platform/files/StoredFile.h"

namespace zeto {

// The single owner of the reading history: entries newest first (at most 500) and day totals
// oldest first (at most 90), kept in one JSON file that is read once at creation and rewritten
// whole, atomically and off the main thread, shortly after every change. Main thread only, except
// `write`, which runs on the write queue.
class ReadingHistoryStore : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxEntries = 500;
    static constexpr qsizetype kMaxDays = 90;
    // A file larger than this (500 entries take about 3 MB) is set aside like an undecodable one.
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    // Failed writes in a row before the user is told (each is retried).
    static constexpr int kFailuresBeforeTelling = 3;

    // What the start found in the file (the copy is set aside beside it, see setAsideURL).
    using LoadReport = StoredFileLoad;

    // The document on disk: {"version":1,"entries":[…],"days":[…]}, members in that order.
    struct File {
        qint64 version = 1;
        QList<ReadingHistoryEntry> entries;
        QList<ReadingDayStats> days;
        bool operator==(const File&) const = default;
        QByteArray toJson() const;
        // With `leftOut`, a row that does not decode is counted there and skipped; without it,
        // the file does not decode.
        static std::optional<File> fromJson(const QByteArray& data, QString* error = nullptr,
                                            int* leftOut = nullptr);
    };

    // Without a file the store keeps everything in memory and never touches the disk. `calendar`
    // is the time zone of the week's day arithmetic.
    ReadingHistoryStore(std::optional<QString> fileURL, const QTimeZone& calendar,
                        double coalescingDelay, QObject* parent = nullptr);
    ~ReadingHistoryStore() override;

    const QList<ReadingHistoryEntry>& entries() const { return entries_; }
    const QList<ReadingDayStats>& days() const { return days_; }
    const std::optional<QString>& fileURL() const { return fileURL_; }
    const LoadReport& loadReport() const { return loadReport_; }
    // Told once, on the main thread, when writes keep failing, with the system's words.
    std::function<void(const QString& error)> onWriteFailed;
    // Why the last write failed, in the system's words; empty after one that landed.
    const QString& lastWriteError() const { return lastWriteError_; }
    QTimeZone calendar() const { return calendar_; }
    bool writeScheduled() const { return writeScheduled_; }
    SerialQueue& writeQueue() { return *writeQueue_; }

    // The owner's changes through the published lists; each announces itself.
    void setEntries(QList<ReadingHistoryEntry> entries);
    void setDays(QList<ReadingDayStats> days);

    // Adds the entry's totals to its day always, and the entry itself when `keepEntry`.
    void record(const ReadingHistoryEntry& entry, bool keepEntry);
    ReadingWeekSummary weekSummary(const QDateTime& now) const;

    // Empties entries and days, removes the set-aside copies of unreadable files (and the file
    // itself when it could not be read at start) and writes at once. `completion` (main thread)
    // learns whether the cleared history reached the disk; a failed clear keeps being retried like
    // any write.
    void clear(std::function<void(bool saved)> completion = {});
    // Removes every entry with the id; the day totals keep the read.
    void deleteEntry(const QUuid& id);

    void scheduleWrite();
    void flush();
    // At quit: writes what is pending (also a write that failed), then waits for the queue.
    void flushAndWait();
    // The first retry after a failed write; each further failure doubles it, up to a minute.
    void setRetryDelay(int milliseconds) { retryDelayMs_ = milliseconds; }

    // The day key of a date: "yyyy-MM-dd" of its local date, ASCII digits.
    static QString dayKey(const QDateTime& date);
    // Creates the folder (0700), writes the file atomically (0600, synced before the rename).
    static bool write(const File& file, const QString& url, QString* error = nullptr);
    // Reads the file; an undecodable or oversized one is set aside beside it and gives nothing,
    // as does one that is there but cannot be read. Rows that do not decode are left out, and a
    // copy of the whole file is kept beside it (without one, the file is left alone and gives
    // nothing). `report` says which.
    static std::optional<File> load(const QString& url, LoadReport* report = nullptr);
    // Where an unreadable file goes: "reading-history.unreadable.json", or a dated name beside
    // it when that one is taken, so that no earlier copy is lost.
    static QString setAsideURL(const QString& url, const QDateTime& now);
    // The set-aside copies that exist beside the file.
    static QStringList setAsideCopies(const QString& url);

signals:
    void entriesChanged();
    void daysChanged();

private:
    struct WriteLog;
    bool writable() const;
    void changed();
    void armTimer(int milliseconds);
    void writeFinished(qint64 generation, bool ok, bool clearedCopies, const QString& error);
    void addToDay(const ReadingHistoryEntry& entry);

    QList<ReadingHistoryEntry> entries_;
    QList<ReadingDayStats> days_;
    std::optional<QString> fileURL_;
    LoadReport loadReport_;
    bool writeFailureTold_ = false;
    QString lastWriteError_;
    QTimeZone calendar_;
    std::unique_ptr<SerialQueue> writeQueue_;
    bool writeScheduled_ = false;
    double coalescingDelay_;
    QTimer timer_;
    int retryDelayMs_ = 2000;
    int failures_ = 0;
    qint64 generation_ = 0;  // counts changes since load
    bool copiesToRemove_ = false;
    // A clear asked for the file that could not be read at start to go too.
    bool unopenableToRemove_ = false;
    QList<std::pair<qint64, std::function<void(bool)>>> clearCompletions_;
    std::shared_ptr<WriteLog> log_;
};

}  // namespace zeto
