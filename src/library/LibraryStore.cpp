/*
 * Keeps the reading list in memory and mirrors it to one JSON file. The constructor loads the file
 * and trims the list; after that each changing method edits `entries` and calls save(), which
 * rewrites the whole file. What load() found steers everything later: a report of kind
 * `unopenable` turns save() into a no-op, so a list that could be neither read nor copied is not
 * overwritten. Rows are matched by id, or by path through samePath. The order of `entries`
 * matters, because trimToCap drops from the end.
 */
#include "library/LibraryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cmath>

#include "platform/files/StoredFile.h"
#include "platform/log/Log.h"
#include "platform/paths/AppPaths.h"

namespace zeto {

namespace {

// Two spellings of one name match: "é" may be stored as one code point or as "e" plus a combining
// accent. Normalizing both sides to form C makes them equal; the plain comparison first spares
// that work when the strings are identical.
bool samePath(const QString& a, const QString& b) {
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// A fixed name, so setAside replaces the previous copy of this kind; rows left out of a readable
// list go to datedCopyPath instead.
QString unreadableCopyPath(const QString& fileURL) {
    return QFileInfo(fileURL).dir().filePath(QStringLiteral("library.unreadable.json"));
}

// The undecodable file stays where it is, and a copy of it is kept beside it, so the next save
// can never silently lose what it held. The copy's path, or "" when it couldn't be made.
QString setAside(const QString& fileURL, const QString& copy) {
    // QFile::copy refuses to overwrite, so an older copy under this name has to go first.
    QFile::remove(copy);
    if (!QFile::copy(fileURL, copy)) {
        qCWarning(log::app) << "Library: couldn't set the unreadable document list aside";
        return {};
    }
    // The copy takes over the source's permissions; this narrows them to the owner.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// A copy of its own for each file with rows left out, named by the time: a later one never
// replaces the copy that holds an earlier one's rows.
QString datedCopyPath(const QString& fileURL) {
    // UTC, so a change of time zone or daylight saving doesn't repeat a stamp.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QDir folder = QFileInfo(fileURL).dir();
    QString copy = folder.filePath(QStringLiteral("library.unreadable-%1.json").arg(stamp));
    // setAside removes whatever has the name it is given, so the name must be free. A second copy
    // with the same stamp gets "-2", a third "-3".
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = folder.filePath(QStringLiteral("library.unreadable-%1-%2.json").arg(stamp).arg(n));
    return copy;
}

// The rows of the list; one that does not decode is counted in `leftOut` and skipped, so one
// damaged row costs that row, not the list.
std::optional<QList<LibraryEntry>> decodeLibrary(const QByteArray& bytes, int* leftOut) {
    // Gives nullopt when the file as a whole is no JSON array, which load() treats quite
    // differently from an empty list. `leftOut` must point to a counter the caller has set to 0,
    // as it is only added to. Of ten rows with two damaged, eight come back and the counter reads
    // 2; if all ten are damaged the list is empty but still not nullopt.
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isArray())
        return std::nullopt;
    QList<LibraryEntry> entries;
    const QJsonArray rows = json.array();
    for (const QJsonValue& row : rows) {
        std::optional<LibraryEntry> entry =
            row.isObject() ? LibraryEntry::fromJson(row.toObject()) : std::nullopt;
        if (entry)
            entries.append(std::move(*entry));
        else
            ++*leftOut;
    }
    return entries;
}

// These are the rows that count towards the cap, stay off the shelf and go when the list is
// cleared.
bool isOther(const LibraryEntry& e) {
    return !e.isStarred && !e.audiobookPath;
}

}  // namespace

// The order matters: save() looks at `loadReport_`, so load() must have filled it. `onSaveFailed`
// cannot be set yet, so a failure here is only logged, and the one-time notice stays available for
// a later save.
LibraryStore::LibraryStore(QString fileURL) : fileURL_(std::move(fileURL)) {
    entries = load(fileURL_, &loadReport_);
    trimToCap();
    // The copy holds the rows left out: the file is written without them, so the next start
    // neither copies it again nor tells the user twice.
    if (loadReport_.kind == LoadReport::Kind::rowsLeftOut)
        save();
}

QString LibraryStore::defaultFileURL() {
    return paths::applicationSupportFolder() + QStringLiteral("/library.json");
}

QList<LibraryEntry> LibraryStore::load(const QString& fileURL, LoadReport* report) {
    LoadReport found;
    // Each return goes through here, so `report` gets what `found` holds at that moment. It is
    // captured by reference: set `found` before calling.
    const auto give = [&](QList<LibraryEntry> entries) {
        if (report)
            *report = found;
        return entries;
    };
    const StoredFileRead file = readStoredFile(fileURL, maxFileBytes);
    using Outcome = StoredFileRead::Outcome;
    if (file.outcome == Outcome::missing)
        return give({});
    if (file.outcome == Outcome::unreadable) {
        // Only a missing file is an empty library: this one may hold every starred book.
        qCWarning(log::app).noquote()
            << "Library: the saved document list is there but can't be read:" << file.error;
        found = {LoadReport::Kind::unopenable, {}, file.error};
        return give({});
    }
    int leftOut = 0;
    // Any outcome other than a plain read, such as a file over the size limit, becomes nullopt and
    // takes the set-aside path below.
    std::optional<QList<LibraryEntry>> entries =
        file.outcome == Outcome::read ? decodeLibrary(file.bytes, &leftOut) : std::nullopt;
    if (entries && leftOut > 0) {
        qCWarning(log::app, "Library: %d rows of the saved document list couldn't be read.",
                  leftOut);
        const QString copy = setAside(fileURL, datedCopyPath(fileURL));
        if (copy.isEmpty()) {
            // The next save would drop those rows for good: leave the file alone.
            found = {
                LoadReport::Kind::unopenable, {}, QStringLiteral("no copy of it could be kept")};
            // The rows that did decode are held back too: the list is empty, and the `unopenable`
            // report keeps save() from writing it over the file.
            return give({});
        }
        // No return here: the good rows go on to the end of the function, together with this
        // report.
        found = {LoadReport::Kind::rowsLeftOut, copy, {}, leftOut};
    }
    if (!entries) {
        qCInfo(log::app)
            << "Library: the saved document list couldn't be read; starting a new one.";
        const QString copy = setAside(fileURL, unreadableCopyPath(fileURL));
        // Without a copy the next save would be the end of the old list: leave it alone.
        found = copy.isEmpty() ? LoadReport{LoadReport::Kind::unopenable,
                                            {},
                                            QStringLiteral("no copy of it could be kept")}
                               : LoadReport{LoadReport::Kind::setAside, copy, {}};
        return give({});
    }
    // The cut takes the end of the list, where the rows opened longest ago are.
    if (entries->size() > maxLoadedRows)
        entries->resize(maxLoadedRows);
    return give(std::move(*entries));
}

// Returning early leaves both the file and the save counter untouched; changes then live in memory
// only.
void LibraryStore::save() {
    if (loadReport_.kind == LoadReport::Kind::unopenable)
        return;
    ++saveCount_;
    QJsonArray rows;
    for (const LibraryEntry& entry : entries) rows.append(entry.toJson());
    const QByteArray bytes = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    const QString folder = QFileInfo(fileURL_).absolutePath();
    QString failure;
    if (!QDir().mkpath(folder)) {
        failure = storedFileError(errno);
    } else {
        // Done on every save, so a folder that already existed with wider permissions is narrowed
        // as well.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QString error;
        // An empty `failure` means success further down, so a failed write that gave no text asks
        // storedFileError for some.
        if (!writeStoredFile(fileURL_, bytes, &error))
            failure = error.isEmpty() ? storedFileError(0) : error;
    }
    if (failure.isEmpty())
        return;
    qCWarning(log::app).noquote() << "Library: couldn't save the document list to" << fileURL_
                                  << "-" << failure;
    if (!saveFailureTold_ && onSaveFailed) {
        // Set before the call, so a save started from inside the callback cannot report again. It
        // stays false while there is no callback, which keeps the notice for later.
        saveFailureTold_ = true;
        onSaveFailed(failure);
    }
}

QList<LibraryEntry> LibraryStore::shelfEntries() const {
    QList<LibraryEntry> shelf;
    for (const LibraryEntry& e : entries)
        if (!isOther(e))
            shelf.append(e);
    return shelf;
}

// Gives a copy: changing it does not change the list. Use the methods below for that.
std::optional<LibraryEntry> LibraryStore::entry(const QUuid& id) const {
    for (const LibraryEntry& e : entries)
        if (e.id == id)
            return e;
    return std::nullopt;
}

std::optional<LibraryEntry> LibraryStore::entry(const QString& path) const {
    for (const LibraryEntry& e : entries)
        if (samePath(e.path, path))
            return e;
    return std::nullopt;
}

// The pointer goes into `entries` and is good only until rows are added, removed or the list is
// replaced, so use it at once and don't keep it.
LibraryEntry* LibraryStore::find(const QUuid& id) {
    for (LibraryEntry& e : entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

// A finished book starts again from the beginning. With an unchanged fingerprint the stored place
// is used, pulled into range; with a changed one it means nothing any more, so reading starts at 0
// and `restarted` is set only if there was progress to lose.
LibraryStore::ResumePoint LibraryStore::resumePoint(const std::optional<LibraryEntry>& row,
                                                    const QStringList& sections) {
    if (!row || row->isFinished || sections.isEmpty())
        return {};
    if (row->fingerprint == DocumentFingerprint::of(sections)) {
        const qint64 last = sections.size() - 1;
        const qint64 clamped = std::clamp<qint64>(row->sectionIndex, 0, last);
        // The offset belonged to another section, so it is dropped: index 7 in a document of 5
        // sections gives section 4, offset 0.
        if (clamped != row->sectionIndex)
            return {int(clamped), 0, false};
        // The offset must fall on an existing character: 150 in a section of 100 units becomes 99.
        // An empty section gives 0.
        const qint64 length = sections[clamped].size();
        const qint64 offset = std::clamp<qint64>(row->characterOffset.value_or(0), 0,
                                                 std::max<qint64>(length - 1, 0));
        return {int(clamped), int(offset), false};
    }
    return {0, 0, row->sectionIndex > 0 || row->characterOffset.value_or(0) > 0};
}

// Builds a fresh row from the document and carries over what belongs to the reader: id, star,
// finished mark, audiobook with its position, and cover. Keeping the id lets callers that hold it
// still find the row.
LibraryEntry LibraryStore::recordOpen(const ImportedDocument& document, const QString& documentPath,
                                      const ResumePoint& resume) {
    const std::optional<LibraryEntry> found = entry(documentPath);
    LibraryEntry row;
    row.id = found ? found->id : QUuid::createUuid();
    row.title = document.title();
    row.path = documentPath;
    row.fingerprint = DocumentFingerprint::of(document.sections());
    row.sectionIndex = resume.sectionIndex;
    row.characterOffset = resume.characterOffset;
    row.lastOpened = QDateTime::currentDateTimeUtc();
    if (found) {
        row.isFinished = found->isFinished;
        row.isStarred = found->isStarred;
        row.audiobookPath = found->audiobookPath;
        row.coverPath = found->coverPath;
        row.audiobookPosition = found->audiobookPosition;
    }
    // Removes every row whose path matches, so duplicates collapse into the one put in front.
    // Being first, the new row is counted first and survives the trim.
    entries.removeIf([&](const LibraryEntry& e) { return samePath(e.path, documentPath); });
    entries.prepend(row);
    trimToCap();
    save();
    return row;
}

void LibraryStore::updatePosition(const QUuid& id, qint64 section, std::optional<qint64> offset) {
    LibraryEntry* row = find(id);
    if (!row)
        return;
    // With 12 sections, section 20 becomes 11. A fingerprint without sections gives an upper bound
    // of 0 rather than -1, which std::clamp could not take.
    const qint64 clamped =
        std::clamp<qint64>(section, 0, std::max<qint64>(row->fingerprint.sectionCount - 1, 0));
    if (offset)
        offset = std::max<qint64>(*offset, 0);
    // Skips the write when nothing moved. A finished row goes on even at the same place, because
    // reading it again clears the mark.
    if (clamped == row->sectionIndex && offset == row->characterOffset && !row->isFinished)
        return;
    row->sectionIndex = clamped;
    row->characterOffset = offset;
    row->isFinished = false;
    save();
}

void LibraryStore::markFinished(const QUuid& id) {
    LibraryEntry* row = find(id);
    if (!row)
        return;
    // Already finished and at the start: nothing to write.
    if (row->isFinished && row->sectionIndex == 0 && row->characterOffset.value_or(0) == 0)
        return;
    row->isFinished = true;
    row->sectionIndex = 0;
    row->characterOffset = 0;
    save();
}

void LibraryStore::toggleStar(const QUuid& id) {
    if (LibraryEntry* row = find(id)) {
        // No trim here: a row that loses its star beyond the cap stays until the next recordOpen
        // or start.
        row->isStarred = !row->isStarred;
        save();
    }
}

void LibraryStore::setAudiobook(const QUuid& id, const QString& path) {
    if (LibraryEntry* row = find(id)) {
        row->audiobookPath = path;
        // The old position belonged to the previous audio file.
        row->audiobookPosition.reset();
        save();
    }
}

void LibraryStore::setAudiobookPosition(const QUuid& id, double seconds) {
    LibraryEntry* row = find(id);
    if (!row)
        return;
    // NaN, infinity and negative values become 0. A stored NaN would never equal itself, so the
    // check below would save each time.
    const double value = std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
    if (row->audiobookPosition && *row->audiobookPosition == value)
        return;
    row->audiobookPosition = value;
    save();
}

void LibraryStore::removeAudiobook(const QUuid& id) {
    if (LibraryEntry* row = find(id)) {
        row->audiobookPath.reset();
        row->audiobookPosition.reset();
        save();
    }
}

void LibraryStore::setCoverPath(const QUuid& id, const QString& path) {
    if (LibraryEntry* row = find(id)) {
        row->coverPath = path;
        save();
    }
}

void LibraryStore::clearList() {
    if (entries.isEmpty())
        return;
    QList<LibraryEntry> kept;
    // By value, because each kept row is changed before it is added. Starred and converted rows
    // keep their place in the order, their star, audiobook and cover; only reading and listening
    // progress is wiped.
    for (LibraryEntry e : entries) {
        if (isOther(e))
            continue;
        e.sectionIndex = 0;
        e.characterOffset.reset();
        e.isFinished = false;
        e.audiobookPosition.reset();
        kept.append(e);
    }
    entries = kept;
    save();
}

void LibraryStore::trimToCap() {
    int others = 0;
    // Relies on rows being visited front to back: the first 20 that count stay, and the 21st and
    // later go. Starred or converted rows are passed over without counting. The counter is
    // captured by reference, so copies of the predicate share it.
    entries.removeIf([&](const LibraryEntry& e) {
        if (!isOther(e))
            return false;
        return ++others > maxEntries;
    });
}

}  // namespace zeto
