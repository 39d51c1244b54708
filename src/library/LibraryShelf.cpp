/*
 * Builds the rows of the library from two sources: the conversions in progress, held here, and the
 * stored entries, asked of the provider at each reload. A reload replaces the model's whole list,
 * with conversions first and then entries by latest opening. Starting a conversion returns the id
 * that later progress and end calls must pass. Each change to a conversion reloads, as does the
 * callback given to the duration lookup.
 */
#include "library/LibraryShelf.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "library/DocumentCovers.h"

namespace zeto {

namespace {

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

int roundedPercent(double fraction) {
    // For example, 0.125 is 12.5 and shows as 13.
    return int(std::round(fraction * 100));  // halves away from zero
}

}  // namespace

LibraryShelf::LibraryShelf(LibraryModel* model, EntriesProvider entriesProvider,
                           AudiobookDurations* durations, QObject* parent)
    : QObject(parent),
      model_(model),
      entriesProvider_(std::move(entriesProvider)),
      durations_(durations) {}

void LibraryShelf::reload() {
    QList<LibraryBook> books;
    // The id list sets the order, so the rows stay in the order in which the conversions began
    // however often their progress changes.
    for (const QUuid& id : pendingOrder_) {
        const auto found = pending_.constFind(id);
        if (found == pending_.constEnd())
            continue;
        LibraryBook row;
        row.id = id;
        row.title = found->title;
        row.cover = found->cover;
        row.meta = formatted(localizedString(QStringLiteral(u"Converting… %d%%")),
                             {roundedPercent(found->fraction)});
        row.isOpenable = true;
        row.status = LibraryBook::Status::converting(found->fraction);
        books.append(row);
    }
    QList<LibraryEntry> entries = entriesProvider_ ? entriesProvider_() : QList<LibraryEntry>();
    // Being stable, the sort leaves entries with equal dates in the provider's order, so they do
    // not swap places between reloads.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const LibraryEntry& a, const LibraryEntry& b) { return a.lastOpened > b.lastOpened; });
    for (const LibraryEntry& entry : entries) books.append(makeBook(entry));
    model_->setBooks(std::move(books));
}

QUuid LibraryShelf::beginConversion(const QString& title, const QImage& cover) {
    const QUuid id = QUuid::createUuid();
    // The id must be in both the map and the order list before the reload, which shows only
    // conversions found in both.
    pending_.insert(id, Pending{title, cover, 0});
    pendingOrder_.append(id);
    reload();
    return id;
}

void LibraryShelf::setConversionProgress(const QUuid& id, double fraction) {
    auto found = pending_.find(id);
    // Progress that arrives after endConversion finds no id and is dropped, so it cannot bring the
    // row back.
    if (found == pending_.end())
        return;
    found->fraction = fraction;
    reload();
}

void LibraryShelf::endConversion(const QUuid& id) {
    // Only the conversion's row goes. The finished book appears in this same reload only if the
    // provider already returns its entry.
    pending_.remove(id);
    pendingOrder_.removeAll(id);
    reload();
}

LibraryBook LibraryShelf::makeBook(const LibraryEntry& entry) {
    LibraryBook book;
    const bool documentExists = fileExists(entry.path);
    // A book whose document is gone can still be opened while its audiobook file exists.
    book.isOpenable = documentExists || (entry.audiobookPath && fileExists(*entry.audiobookPath));
    if (entry.audiobookPath)
        book.audiobookURL = QUrl::fromLocalFile(*entry.audiobookPath);
    book.hasAudiobook = entry.audiobookPath.has_value();
    book.id = entry.id;
    book.title = entry.title;
    book.isStarred = entry.isStarred;
    book.coverSource =
        CoverSource{entry.title, entry.coverPath,
                    entry.coverPath ? fileModificationDate(*entry.coverPath) : std::nullopt};
    book.status = LibraryBook::Status::ready();

    if (!entry.audiobookPath) {
        if (!documentExists) {
            book.meta = localizedString(QStringLiteral("File not found"));
        } else if (entry.isFinished) {
            book.meta = localizedString(QStringLiteral("Finished"));
            book.progress = 1;
        } else {
            // At least 1, so a count of 0 neither divides by zero nor reads "Section 1 of 0". The
            // stored index starts at 0: index 2 of 4 reads "Section 3 of 4" with progress 2 / 4 =
            // 0.5, and index 0 shows no progress.
            const qint64 count = std::max(1, entry.fingerprint.sectionCount);
            book.meta = formatted(localizedString(QStringLiteral("Section %d of %d")),
                                  {entry.sectionIndex + 1, count});
            if (entry.sectionIndex >= 1)
                book.progress = double(entry.sectionIndex) / double(count);
        }
        return book;
    }

    // The callback may run after this shelf is destroyed; the guarded pointer is null by then and
    // the call does nothing.
    QPointer<LibraryShelf> self(this);
    const std::optional<double> seconds = durations_->duration(*book.audiobookURL, [self] {
        if (self)
            self->reload();
    });
    // Without a known duration the row says only "Audiobook" and has no progress.
    const QString duration =
        seconds ? formatAudiobookDuration(*seconds, Localization::shared().language) : QString();
    book.meta = localizedString(QStringLiteral("Audiobook"));
    if (!duration.isEmpty())
        book.meta += QStringLiteral(u" · ") + duration;
    // A duration of 0 is kept out of the division. Position 900 of 3600 seconds gives 0.25, and a
    // position past the end is held at 1.
    if (seconds && *seconds > 0 && entry.audiobookPosition && *entry.audiobookPosition > 0)
        book.progress = std::min(1.0, *entry.audiobookPosition / *seconds);
    return book;
}

QImage LibraryShelf::coverImage(const LibraryEntry& entry) {
    if (entry.coverPath) {
        QImage image;
        // A stored cover that is missing or unreadable falls through to the one drawn from the
        // title.
        if (image.load(*entry.coverPath) && !image.isNull())
            return image;
    }
    return drawnCoverImage(entry.title);
}

}  // namespace zeto
