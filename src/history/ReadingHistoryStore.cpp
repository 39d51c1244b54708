/*
 * Keeps the entries and day totals in memory and saves them together as one JSON file. Changes are
 * made on the main thread, raise generation_ and arm one timer; flush() then hands a snapshot to
 * the serial write queue, which reports back through writeFinished(). Comparing generation_ with
 * the generation last written tells whether anything is still unsaved. load() decides at start
 * whether the file may be replaced, and writable() enforces that for the rest of the run.
 */
#include "history/ReadingHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cerrno>

#include "history/HistoryJson.h"
#include "platform/files/StoredFile.h"
#include "platform/log/Log.h"

namespace zeto {

namespace {

// Upper bound for the growing delay between attempts after failed writes.
constexpr int kLongestRetryMs = 60000;
constexpr auto kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates every missing folder on the way, each readable by its owner only.
bool makeFolders(const QString& folder, QString* error) {
    QStringList missing;
    // Walks up to the nearest existing folder, putting parents first: for /a/b/c where only /a
    // exists, the list becomes /a/b, /a/b/c, the order in which they can be made.
    for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path);
         path = QFileInfo(path).path()) {
        missing.prepend(path);
        // A root is its own parent, so without this stop a missing root would loop forever.
        if (QFileInfo(path).path() == path)
            break;
    }
    for (const QString& path : missing) {
        // A failed mkdir is accepted when the folder is there anyway, for instance because another
        // process made it in the meantime.
        if (!QDir().mkdir(path, kPrivateFolder) && !QFileInfo(path).isDir()) {
            const int code = errno;
            qCWarning(log::app(), "Cannot create the folder %s", qUtf8Printable(path));
            if (error)
                *error = storedFileError(code);
            return false;
        }
    }
    // Catches a path that already exists as something other than a folder; the loop above then had
    // nothing to create.
    if (!QFileInfo(folder).isDir()) {
        qCWarning(log::app(), "%s is not a folder", qUtf8Printable(folder));
        if (error)
            *error = storedFileError(ENOTDIR);
        return false;
    }
    return true;
}

// Drops only the last suffix: "history.old.json" gives "history.old". The names of set-aside
// copies are built on this and searched for by it.
QString stemOf(const QString& url) {
    const QFileInfo info(url);
    return info.completeBaseName();
}

// The outcome for one row: either entry holds a value, or why holds the reason it could not be
// decoded.
struct DecodedEntry {
    std::optional<ReadingHistoryEntry> entry;
    QString why;
};

// Every row of the list decoded, in order. A long list is decoded in slices on the pool's
// threads: each row reads only its own part of the parsed document, which is never changed.
QList<DecodedEntry> decodeEntries(const QJsonArray& entries) {
    constexpr qsizetype kSlice = 512;
    QList<DecodedEntry> decoded(entries.size());
    // Taken once, before any thread starts, so the list is not asked for writable access
    // concurrently. The slices write to separate indexes and the list keeps its size, so they need
    // no lock.
    DecodedEntry* out = decoded.data();
    const auto decodeSlice = [&entries, out](qsizetype from) {
        const qsizetype to = std::min(from + kSlice, entries.size());
        for (qsizetype i = from; i < to; ++i)
            out[i].entry = ReadingHistoryEntry::fromJson(entries.at(i), &out[i].why);
    };
    // Holds the first index of each slice: 1200 rows give 0, 512 and 1024, the last slice ending
    // at 1200. An empty list gives no slices.
    QList<qsizetype> slices;
    for (qsizetype from = 0; from < entries.size(); from += kSlice) slices.append(from);
    // A single slice runs on the calling thread. The blocking call returns only when all slices
    // are done, which keeps the captured references valid.
    if (slices.size() > 1)
        QtConcurrent::blockingMap(slices, decodeSlice);
    else
        for (qsizetype from : slices) decodeSlice(from);
    return decoded;
}

}  // namespace

// What the write queue reports back, readable at once by a main thread that waited on the queue.
struct ReadingHistoryStore::WriteLog {
    // Guards written, which is set on the write queue and read on the main thread.
    QMutex mutex;
    qint64 written = 0;              // the newest generation on disk
    bool unopenableRemoved = false;  // only the write queue touches it
};

// Rows serialise themselves, so the two lists are joined by hand and inserted as raw JSON rather
// than passed as strings.
QByteArray ReadingHistoryStore::File::toJson() const {
    QByteArray list = "[";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            list += ',';
        list += entries[i].toJson();
    }
    list += ']';
    QByteArray dayList = "[";
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (i)
            dayList += ',';
        dayList += days[i].toJson();
    }
    dayList += ']';
    historyjson::ObjectWriter w;
    w.member("version", version);
    w.raw("entries", list);
    w.raw("days", dayList);
    return w.finish();
}

// The leftOut pointer selects how bad rows are treated. Without it, the first bad row fails the
// whole file with its index and reason; with it, bad rows are skipped and counted. The count is
// added to what is already there, so the caller starts it at 0.
std::optional<ReadingHistoryStore::File> ReadingHistoryStore::File::fromJson(const QByteArray& data,
                                                                             QString* error,
                                                                             int* leftOut) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parse);
    if (parse.error != QJsonParseError::NoError)
        return fail(
            QStringLiteral("not JSON (%1 at byte %2)").arg(parse.errorString()).arg(parse.offset));
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    historyjson::ObjectReader r(root, QStringLiteral("file"));
    const auto version = r.integer("version");
    if (!r.ok())
        return fail(r.error());
    File file;
    file.version = *version;
    // Both lists must be arrays before a row is decoded. This fails the file even when leftOut is
    // given, since only single rows can be left out.
    for (const char* name : {"entries", "days"}) {
        const QJsonValue list = root.value(QLatin1String(name));
        if (!list.isArray())
            return fail(QStringLiteral("file: member \"%1\" is %2")
                            .arg(QLatin1String(name), list.isUndefined()
                                                          ? QStringLiteral("missing")
                                                          : QStringLiteral("not an array")));
    }
    const QJsonArray entries = root.value(QLatin1String("entries")).toArray();
    QList<DecodedEntry> decoded = decodeEntries(entries);
    file.entries.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i].entry)
            file.entries.append(std::move(*decoded[i].entry));
        else if (leftOut)
            ++*leftOut;
        else
            return fail(QStringLiteral("entries[%1]: %2").arg(i).arg(decoded[i].why));
    }
    const QJsonArray days = root.value(QLatin1String("days")).toArray();
    for (qsizetype i = 0; i < days.size(); ++i) {
        QString why;
        auto day = ReadingDayStats::fromJson(days[i], &why);
        if (day)
            file.days.append(*day);
        else if (leftOut)
            ++*leftOut;
        else
            return fail(QStringLiteral("days[%1]: %2").arg(i).arg(why));
    }
    return file;
}

ReadingHistoryStore::ReadingHistoryStore(std::optional<QString> fileURL, const QTimeZone& calendar,
                                         double coalescingDelay, QObject* parent)
    : QObject(parent),
      fileURL_(std::move(fileURL)),
      calendar_(calendar),
      writeQueue_(
          std::make_unique<SerialQueue>(QStringLiteral("zetoreader.reading-history.write"))),
      coalescingDelay_(coalescingDelay),
      log_(std::make_shared<WriteLog>()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &ReadingHistoryStore::flush);
    // Without a file path the store works in memory only. Loaded lists are assigned directly, so
    // no change signal is emitted for them.
    if (fileURL_) {
        if (std::optional<File> file = load(*fileURL_, &loadReport_)) {
            entries_ = std::move(file->entries);
            days_ = std::move(file->days);
        }
        // The copy holds the rows left out: the file is written without them, so the next start
        // neither copies it again nor tells the user twice.
        if (loadReport_.kind == LoadReport::Kind::rowsLeftOut)
            scheduleWrite();
    }
}

// A file that is there but could not be read may hold the whole history: nothing replaces it
// for the rest of the run, unless the user clears the history, which is what it holds too.
bool ReadingHistoryStore::writable() const {
    return fileURL_ && (loadReport_.kind != LoadReport::Kind::unopenable || unopenableToRemove_);
}

ReadingHistoryStore::~ReadingHistoryStore() {
    // The queue's tasks post their results to this object: let them finish while it exists.
    writeQueue_.reset();
}

// Zero-padded with the year first, so comparing keys as strings also orders them by date;
// addToDay() sorts by this.
QString ReadingHistoryStore::dayKey(const QDateTime& date) {
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

// The signal follows the assignment, so a directly connected slot already sees the new list.
void ReadingHistoryStore::setEntries(QList<ReadingHistoryEntry> entries) {
    entries_ = std::move(entries);
    emit entriesChanged();
}

void ReadingHistoryStore::setDays(QList<ReadingDayStats> days) {
    days_ = std::move(days);
    emit daysChanged();
}

// Edits a copy and publishes it once through setDays(), so listeners never see a day added but not
// yet sorted or trimmed.
void ReadingHistoryStore::addToDay(const ReadingHistoryEntry& entry) {
    const QString key = dayKey(entry.startedAt);
    QList<ReadingDayStats> days = days_;
    const qint64 page = countsAsPage(entry.kind) ? 1 : 0;
    auto it = std::find_if(days.begin(), days.end(),
                           [&](const ReadingDayStats& d) { return d.day == key; });
    if (it != days.end()) {
        it->seconds += entry.duration;
        it->words += entry.wordsHeard;
        it->pages += page;
        it->readings += 1;
    } else {
        days.append(ReadingDayStats{key, entry.duration, entry.wordsHeard, page, 1});
        std::stable_sort(
            days.begin(), days.end(),
            [](const ReadingDayStats& a, const ReadingDayStats& b) { return a.day < b.day; });
    }
    // After sorting, the oldest days are at the front, so the excess is cut there.
    if (days.size() > kMaxDays)
        days.erase(days.begin(), days.begin() + (days.size() - kMaxDays));
    setDays(std::move(days));
}

// Day totals grow even when keepEntry is false; only the entry itself is then dropped. Either way
// a write is scheduled.
void ReadingHistoryStore::record(const ReadingHistoryEntry& entry, bool keepEntry) {
    addToDay(entry);
    if (keepEntry) {
        const auto newer = [](const ReadingHistoryEntry& a, const ReadingHistoryEntry& b) {
            return a.startedAt > b.startedAt;
        };
        QList<ReadingHistoryEntry> entries;
        entries.reserve(std::min(entries_.size(), kMaxEntries) + 1);
        // The quick path needs a list sorted newest first, because the binary search below is
        // meaningless on an unsorted one.
        if (std::is_sorted(entries_.cbegin(), entries_.cend(), newer)) {
            // Where a stable sort of the list with the read put first would leave it: before
            // every entry not newer than it. Only the entries kept are copied.
            const auto at = std::lower_bound(entries_.cbegin(), entries_.cend(), entry, newer);
            const qsizetype before = at - entries_.cbegin();
            // One place is reserved for the new read. With a limit of 5 and a full list, 4 old
            // entries are kept: a newest read goes in front of them, and a read older than all the
            // others goes after them. The total is 5 both times.
            const qsizetype kept = std::min(entries_.size(), kMaxEntries - 1);
            entries.append(entries_.cbegin(), entries_.cbegin() + std::min(before, kept));
            entries.append(entry);
            if (before < kept)
                entries.append(at, entries_.cbegin() + kept);
        } else {
            // An unsorted list is put in order here. Prepending before the stable sort places the
            // new read ahead of entries with the same start time, as the quick path does.
            entries = entries_;
            entries.prepend(entry);
            std::stable_sort(entries.begin(), entries.end(), newer);
        }
        // The oldest by date go, never the read just recorded: after the clock was set back it
        // dates before all the others.
        for (qsizetype i = entries.size() - 1; i >= 0 && entries.size() > kMaxEntries; --i)
            if (entries[i].id != entry.id)
                entries.removeAt(i);
        setEntries(std::move(entries));
    }
    scheduleWrite();
}

ReadingWeekSummary ReadingHistoryStore::weekSummary(const QDateTime& now) const {
    const QDate today = now.toTimeZone(calendar_).date();
    // Points into days_, which stays unchanged while the summary is built. For a repeated key the
    // first row wins, the same row that addToDay() would update.
    QHash<QString, const ReadingDayStats*> byKey;
    for (const ReadingDayStats& day : days_)
        if (!byKey.contains(day.day))
            byKey.insert(day.day, &day);
    ReadingWeekSummary summary = ReadingWeekSummary::empty();
    // Runs from six days ago to today, oldest first. A day without stats is still added with 0
    // seconds, so the chart keeps its place for it.
    for (int offset = -6; offset <= 0; ++offset) {
        const QDateTime date = today.addDays(offset).startOfDay(calendar_);
        if (!date.isValid())
            continue;
        const ReadingDayStats* stats = byKey.value(dayKey(date));
        summary.days.append({date, stats ? stats->seconds : 0});
        if (stats) {
            summary.seconds += stats->seconds;
            summary.words += stats->words;
            summary.pages += stats->pages;
        }
    }
    return summary;
}

void ReadingHistoryStore::clear(std::function<void(bool saved)> completion) {
    setEntries({});
    setDays({});
    // Must come before the writable() check: after an unopenable load, this flag is what allows
    // writing again.
    if (fileURL_ && loadReport_.kind == LoadReport::Kind::unopenable)
        unopenableToRemove_ = true;
    if (!writable()) {
        // Only a store without a file gets here, so there is nothing to save and the completion is
        // told true at once.
        if (completion)
            completion(!fileURL_);
        return;
    }
    copiesToRemove_ = true;
    ++generation_;
    // Stored with its generation before the flush, so a write already queued with older contents
    // cannot answer for this clear.
    if (completion)
        clearCompletions_.append({generation_, std::move(completion)});
    // The user asked for the history to go: no reason to wait for the next change.
    flush();
}

// Day totals keep what the deleted read contributed. An id that matches nothing still emits the
// signal and schedules a write.
void ReadingHistoryStore::deleteEntry(const QUuid& id) {
    QList<ReadingHistoryEntry> entries = entries_;
    entries.removeIf([&](const ReadingHistoryEntry& e) { return e.id == id; });
    setEntries(std::move(entries));
    scheduleWrite();
}

void ReadingHistoryStore::armTimer(int milliseconds) {
    writeScheduled_ = true;
    timer_.start(std::max(milliseconds, 0));
}

// Each change raises the generation, but a running timer is not restarted. With a delay of 2 s,
// changes at 0, 0.5 and 1.9 s share one write at 2 s, so steady changes cannot put it off forever.
void ReadingHistoryStore::scheduleWrite() {
    if (!writable())
        return;
    ++generation_;
    if (writeScheduled_)
        return;
    armTimer(static_cast<int>(coalescingDelay_ * 1000));
}

void ReadingHistoryStore::flush() {
    writeScheduled_ = false;
    // Direct calls come here before the timer fires; left running, it would cause a second write.
    timer_.stop();
    if (!writable())
        return;
    // Everything the task needs is copied here on the main thread. Qt lists share their data until
    // one side changes it, so the snapshot costs little and later changes do not reach it.
    const File snapshot{1, entries_, days_};
    const qint64 generation = generation_;
    const bool removeCopies = copiesToRemove_;
    const bool removeUnopenable = unopenableToRemove_;
    const QString url = *fileURL_;
    const std::shared_ptr<WriteLog> log = log_;
    writeQueue_->async([this, snapshot, generation, removeCopies, removeUnopenable, url, log] {
        QString error;
        bool ok = true;
        // What could not be read at start is neither read nor kept: unlinked, be it a file the
        // write could not replace, a pipe or a link. A folder stays, and the write then fails.
        if (removeUnopenable && !log->unopenableRemoved) {
            const QFileInfo there(url);
            // isDir() follows links, so a link to a folder has to be told apart from a real
            // folder. In the next test isSymLink() is needed as well, because exists() is false
            // for a link whose target is gone.
            const bool folder = there.isDir() && !there.isSymLink();
            if (!folder && (there.exists() || there.isSymLink()) && !QFile::remove(url)) {
                ok = false;
                error = storedFileError(errno);
                qCWarning(log::app(), "Cannot remove %s", qUtf8Printable(there.fileName()));
            } else if (!folder) {
                // Also set when nothing was there. Later tasks may still carry removeUnopenable;
                // without this mark they would delete the history written since.
                log->unopenableRemoved = true;
                qCInfo(log::app(), "Reading history that couldn't be read removed by a clear");
            }
        }
        // Set-aside copies are removed only after the emptied file has been written. If one cannot
        // be removed, the others are still tried, and the whole write counts as failed and is
        // retried.
        ok = ok && write(snapshot, url, &error);
        if (ok && removeCopies) {
            for (const QString& copy : setAsideCopies(url)) {
                if (!QFile::remove(copy)) {
                    ok = false;
                    error = storedFileError(errno);
                    qCWarning(log::app(), "Cannot remove %s",
                              qUtf8Printable(QFileInfo(copy).fileName()));
                }
            }
        }
        if (!ok)
            qCCritical(log::app(), "Reading history not saved: %s", qUtf8Printable(error));
        {
            QMutexLocker lock(&log->mutex);
            // Advances only after complete success, and under the lock, since the main thread may
            // be reading it.
            if (ok)
                log->written = std::max(log->written, generation);
        }
        // Posted to this object's thread, because writeFinished() changes members that belong to
        // the main thread.
        QMetaObject::invokeMethod(
            this,
            [this, generation, ok, removeCopies, error] {
                writeFinished(generation, ok, removeCopies, error);
            },
            Qt::QueuedConnection);
    });
}

void ReadingHistoryStore::writeFinished(qint64 generation, bool ok, bool clearedCopies,
                                        const QString& error) {
    lastWriteError_ = ok ? QString() : error;
    // Answers the clears covered by this write, with failure too: a completion hears the first
    // result, not that of a later retry. It leaves the list before it runs, so it is called once
    // even if it starts another clear.
    for (qsizetype i = 0; i < clearCompletions_.size();) {
        if (clearCompletions_[i].first <= generation) {
            auto completion = std::move(clearCompletions_[i].second);
            clearCompletions_.removeAt(i);
            completion(ok);
        } else {
            ++i;
        }
    }
    if (ok) {
        failures_ = 0;
        if (clearedCopies)
            copiesToRemove_ = false;
        // The flag and the load report are reset together. Clearing the flag while the report
        // still said unopenable would make writable() false again.
        if (unopenableToRemove_) {
            unopenableToRemove_ = false;
            loadReport_ = {};
        }
        return;
    }
    ++failures_;
    // The count is of failures in a row, as a success resets it, but the callback runs at most
    // once in the store's lifetime.
    if (failures_ >= kFailuresBeforeTelling && !writeFailureTold_ && onWriteFailed) {
        writeFailureTold_ = true;
        onWriteFailed(error);
    }
    qint64 written;
    {
        QMutexLocker lock(&log_->mutex);
        written = log_->written;
    }
    // No retry is needed when a write is already scheduled, or when a later task has meanwhile
    // saved the newest generation.
    if (!writeScheduled_ && written < generation_) {
        // The delay doubles with each failure in a row. Starting from 1000 ms, the third failure
        // waits 4000 ms, and the seventh would wait 64000 ms but is held to 60000. Limiting the
        // shift to 10 bounds the doubling however long the failures go on.
        const int shift = std::min(failures_ - 1, 10);
        armTimer(std::min(retryDelayMs_ << shift, kLongestRetryMs));
    }
}

void ReadingHistoryStore::flushAndWait() {
    if (writeScheduled_)
        flush();
    // Waits for the tasks, not for the results they post, so writeFinished() may not have run yet.
    // That is why the generation is read from the log below.
    writeQueue_->sync();
    if (!writable())
        return;
    qint64 written;
    {
        QMutexLocker lock(&log_->mutex);
        written = log_->written;
    }
    // A write that failed before quitting gets one more try, so the last reads are not lost
    // to a passing error.
    if (written < generation_) {
        flush();
        writeQueue_->sync();
    }
}

bool ReadingHistoryStore::write(const File& file, const QString& url, QString* error) {
    if (!makeFolders(QFileInfo(url).absolutePath(), error))
        return false;
    return writeStoredFile(url, file.toJson(), error);
}

// Finds a free name without creating it. For "history.json" it tries "history.unreadable.json",
// then the same name with the time of now added, then that with -2, -3 and so on.
QString ReadingHistoryStore::setAsideURL(const QString& url, const QDateTime& now) {
    const QFileInfo info(url);
    const QString base = info.absolutePath() + QLatin1Char('/') + stemOf(url);
    const QString plain = base + QStringLiteral(".unreadable.json");
    if (!QFileInfo::exists(plain))
        return plain;
    const QString dated =
        base + QStringLiteral(".unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = dated + QStringLiteral(".json");
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dated + QLatin1Char('-') + QString::number(n) + QStringLiteral(".json");
    return candidate;
}

QStringList ReadingHistoryStore::setAsideCopies(const QString& url) {
    const QFileInfo info(url);
    const QString stem = stemOf(url);
    QDir folder = info.absoluteDir();
    QStringList out;
    // These patterns must keep matching the names setAsideURL() builds, or a clear would leave
    // copies behind.
    const QStringList names = folder.entryList(
        {stem + QStringLiteral(".unreadable.json"), stem + QStringLiteral(".unreadable-*.json")},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) out.append(folder.absoluteFilePath(name));
    return out;
}

// Gives the file's contents, or nothing, and describes the outcome in the report. The unopenable
// kind blocks later writes; the setAside kind does not, because the old file has been moved out of
// the way.
std::optional<ReadingHistoryStore::File> ReadingHistoryStore::load(const QString& url,
                                                                   LoadReport* report) {
    LoadReport found;
    // Every return goes through here, so the report is filled in on each path.
    const auto give = [&](std::optional<File> file) {
        if (report)
            *report = found;
        return file;
    };
    const StoredFileRead in = readStoredFile(url, kMaxFileBytes);
    using Outcome = StoredFileRead::Outcome;
    // No file yet is a normal first start: nothing is logged and the report keeps its defaults.
    if (in.outcome == Outcome::missing)
        return give(std::nullopt);
    if (in.outcome == Outcome::unreadable) {
        qCCritical(log::app(), "Reading history there but unreadable, left alone: %s",
                   qUtf8Printable(in.error));
        found = {LoadReport::Kind::unopenable, {}, in.error};
        return give(std::nullopt);
    }
    // Holds the reason for a file that was not read because of its size; File::fromJson() replaces
    // it when the contents fail to parse.
    QString error = QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes);
    int leftOut = 0;
    std::optional<File> file =
        in.outcome == Outcome::read ? File::fromJson(in.bytes, &error, &leftOut) : std::nullopt;
    if (file && leftOut == 0)
        return give(std::move(file));
    if (file) {
        // The file stays for the next write to replace; the copy keeps the rows left out, so
        // that write cannot lose them unseen.
        const QString copy = setAsideURL(url, QDateTime::currentDateTime());
        if (!QFile::copy(url, copy)) {
            QFile::remove(copy);
            qCCritical(log::app(),
                       "Reading history: %d rows unreadable and no copy kept, left alone", leftOut);
            found = {
                LoadReport::Kind::unopenable, {}, QStringLiteral("no copy of it could be kept")};
            // The rows that did decode are withheld too. The store then starts empty and, being
            // unopenable, leaves the file as it is.
            return give(std::nullopt);
        }
        QFile::setPermissions(copy, kPrivateFile);
        qCCritical(log::app(),
                   "Reading history: %d rows unreadable, left out; the file is copied aside",
                   leftOut);
        found = {LoadReport::Kind::rowsLeftOut, copy, {}, leftOut};
        return give(std::move(file));
    }
    const QString aside = setAsideURL(url, QDateTime::currentDateTime());
    // Renaming keeps the contents whole under the new name and frees the original path for the
    // next write.
    const bool moved = QFile::rename(url, aside);
    if (moved)
        QFile::setPermissions(aside, kPrivateFile);
    qCCritical(log::app(), "Reading history unreadable, set aside: %s", qUtf8Printable(error));
    // Not moved, the file would be replaced by the next write: leave it alone instead.
    found =
        moved ? LoadReport{LoadReport::Kind::setAside, aside, {}}
              : LoadReport{
                    LoadReport::Kind::unopenable, {}, QStringLiteral("it couldn't be moved aside")};
    return give(std::nullopt);
}

}  // namespace zeto
