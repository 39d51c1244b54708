/*
 * Runs one audiobook conversion at a time, with the slow work on a worker thread and all shelf,
 * store and signal work on the main thread. The worker draws the cover, posts it to the shelf,
 * then renders the speech and posts progress. When it ends, the watcher's handler either clears up
 * after a cancel or passes the outcome to the step that records the book. The pending book's id is
 * shared by these callbacks and used on the main thread alone, so it needs no lock.
 */
#include "audiobooks/AudiobookConversion.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>

#include "audiobooks/SpokenAudioExport.h"
#include "foundation/PostToMain.h"
#include "library/DocumentCovers.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "library/import/ImportedDocument.h"
#include "platform/log/Log.h"
#include "speech/OfflineAudioRendering.h"

namespace zeto {

// What the worker hands back. Empty `chapters` means the rendering threw, and `error` then holds
// its text.
struct AudiobookConversion::Outcome {
    QImage cover;
    std::optional<QList<AudiobookChapter>> chapters;
    QString error;
};

// The renderer gets a bare engine pointer; the request copy held by the worker keeps the engine
// alive until the run ends.
AudiobookConversion::AudiobookConversion(LibraryStore& store, std::function<LibraryShelf&()> shelf,
                                         QString coversFolder, QObject* parent)
    : AudiobookConversion(
          store, std::move(shelf), std::move(coversFolder),
          [](const Request& request, const AudioProgress& progress, const CancelFlag& cancel) {
              return renderAudiobook(request.sections, request.chapterStartSections,
                                     request.settings, request.engine.get(), request.destination,
                                     progress, cancel);
          },
          &documentCoverImage, parent) {}

AudiobookConversion::AudiobookConversion(LibraryStore& store, std::function<LibraryShelf&()> shelf,
                                         QString coversFolder, Render render, DrawCover drawCover,
                                         QObject* parent)
    : QObject(parent),
      store_(store),
      shelf_(std::move(shelf)),
      coversFolder_(std::move(coversFolder)),
      render_(std::move(render)),
      drawCover_(std::move(drawCover)) {}

bool AudiobookConversion::start(Request request) {
    if (running_)
        return false;
    running_ = true;
    // A new flag for each run, since the last one may still be set from a cancel.
    cancel_ = CancelFlag();
    QPointer<AudiobookConversion> self(this);
    // The shelf's pending book appears once its cover is drawn; progress that comes first waits
    // for its id.
    auto pending = std::make_shared<QUuid>();
    // Starts at -1 so that 0 percent counts as new.
    auto shown = std::make_shared<int>(-1);
    const CancelFlag cancel = cancel_;
    const AudioProgress progress = [self, pending, shown, cancel](double fraction) {
        if (!std::isfinite(fraction))
            return;
        // 0.121 and 0.124 both round to 12, so the second is dropped and the main thread is not
        // flooded.
        const int percent = int(std::lround(fraction * 100));
        if (percent == *shown)
            return;
        *shown = percent;
        postToMain(self, [pending, fraction, cancel](AudiobookConversion& conversion) {
            if (pending->isNull() || cancel.isCancelled())
                return;
            conversion.shelf_().setConversionProgress(*pending, fraction);
            emit conversion.progress(fraction);
        });
    };
    const auto coverDrawn = [self, pending, title = request.title, cancel](const QImage& cover) {
        postToMain(self, [pending, title, cover, cancel](AudiobookConversion& conversion) {
            // After an early cancel no book is put on the shelf and the id stays null, which is
            // why later steps test it.
            if (!cancel.isCancelled())
                *pending = conversion.shelf_().beginConversion(title, cover);
        });
    };
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, request, pending, cancel] {
                watcher->deleteLater();
                // Cleared before conclude, so a slot on finished or failed can start the next
                // conversion.
                running_ = false;
                // Tested even when the rendering succeeded: a late cancel still discards the
                // outcome without a signal.
                if (cancel.isCancelled()) {
                    if (!pending->isNull())
                        shelf_().endConversion(*pending);
                    return;
                }
                conclude(request, watcher->result(), *pending);
            });
    // Set after the connection, so a run that ends at once is still noticed.
    watcher->setFuture(QtConcurrent::run(
        [request, render = render_, drawCover = drawCover_, progress, coverDrawn, cancel] {
            Outcome outcome;
            outcome.cover = drawCover(request.sourcePath, request.title);
            coverDrawn(outcome.cover);
            try {
                outcome.chapters = render(request, progress, cancel);
            } catch (...) {
                outcome.error = audioErrorDescription(std::current_exception());
            }
            return outcome;
        }));
    return true;
}

// Only sets the flag. Until the worker has ended, running_ stays true and start returns false.
void AudiobookConversion::cancel() {
    cancel_.cancel();
}

void AudiobookConversion::conclude(const Request& request, const Outcome& outcome,
                                   const QUuid& pending) {
    if (outcome.chapters) {
        try {
            writeChapterSidecar(*outcome.chapters, request.destination);
        } catch (...) {
            // The book is whole without its small chapter file: the player then shows no
            // chapters. Hours of speech are not thrown away for it.
            qCWarning(log::app(), "Audiobook kept without its chapter file: %s",
                      qUtf8Printable(audioErrorDescription(std::current_exception())));
        }
    }
    // Done on success and failure alike, before the listeners hear of either.
    if (!pending.isNull())
        shelf_().endConversion(pending);
    if (!outcome.chapters) {
        emit failed(outcome.error);
        return;
    }
    // The place reached in the existing entry is worked out first and passed to recordOpen, so
    // that it carries over.
    const LibraryStore::ResumePoint resume =
        LibraryStore::resumePoint(store_.entry(request.sourcePath), request.sections);
    const LibraryEntry entry = store_.recordOpen(
        ImportedDocument(request.title, request.sections, request.chapterStartSections),
        request.sourcePath, resume);
    store_.setAudiobook(entry.id, request.destination);
    if (const std::optional<QString> cover = writeCoverFile(
            outcome.cover, coversFolder_, entry.id.toString(QUuid::WithoutBraces).toUpper()))
        store_.setCoverPath(entry.id, *cover);
    // The count includes the two line breaks between sections: 100 and 50 characters give 152.
    emit finished(entry.id, request.destination, request.engineKind,
                  request.sections.join(QStringLiteral("\n\n")).size());
}

}  // namespace zeto
