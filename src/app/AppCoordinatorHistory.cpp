// The reading history: its store beside the library file, and the recorder that turns each read
// into an entry.
#include <QFileInfo>
#include <QPointer>
#include <QTimeZone>

#include "app/AppCoordinator.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "history/FrontmostAppTracker.h"
#include "history/ReadingHistoryEntry.h"
#include "history/ReadingHistoryRecorder.h"
#include "history/ReadingHistoryStore.h"
#include "library/DocumentReadFlow.h"
#include "library/LibraryStore.h"
#include "reading/ReadingSession.h"

namespace zeto {

namespace {

ReadingHistoryKind historyKind(std::optional<TelemetryReadKind> kind) {
    if (!kind)
        return ReadingHistoryKind::text;
    switch (*kind) {
        case TelemetryReadKind::fullScreen:
            return ReadingHistoryKind::screen;
        case TelemetryReadKind::region:
            return ReadingHistoryKind::region;
        case TelemetryReadKind::translate:
            return ReadingHistoryKind::translation;
        case TelemetryReadKind::selection:
            return ReadingHistoryKind::selection;
        case TelemetryReadKind::document:
            return ReadingHistoryKind::document;
    }
    return ReadingHistoryKind::text;
}

}  // namespace

std::unique_ptr<ReadingHistoryStore> AppCoordinator::makeHistoryStore() {
    const QString file =
        QFileInfo(libraryStore_->fileURL()).path() + QStringLiteral("/reading-history.json");
    return std::make_unique<ReadingHistoryStore>(file, QTimeZone::systemTimeZone(), 0.5);
}

ReadingHistoryRecorder& AppCoordinator::historyRecorder() {
    if (!historyRecorder_) {
        QPointer<AppCoordinator> self(this);
        historyRecorder_ = std::make_unique<ReadingHistoryRecorder>(
            *historyStore_,
            [self] { return self && self->settingsStore_->settings().readingHistoryEnabled; },
            [self] { return self ? self->speechFirst_.now() : QDateTime::currentDateTimeUtc(); });
    }
    return *historyRecorder_;
}

void AppCoordinator::beginHistoryReading() {
    const std::optional<TelemetryReadKind>& started = readStart_.kind();
    const ReadingHistoryKind kind = historyKind(started);
    // A reread keeps the application its entry came from; a document has none.
    std::optional<ReadingSourceApp> source = readStart_.takeRereadSource();
    if (started)
        source.reset();
    // Asking the window system for the front application takes round trips: it waits too.
    const bool askFront = started && *started != TelemetryReadKind::document;
    std::optional<QString> title;
    std::optional<QUuid> entry;
    if (started == TelemetryReadKind::document) {
        title = documentRead_->documentTitle();
        entry = documentRead_->entry();
    }
    // Recording the previous read and starting this one's entry wait until its speech is asked for.
    speechFirst_.defer([this, kind, source = std::move(source), askFront,
                        engine = rawValue(settingsStore_->settings().ttsEngine), title, entry] {
        historyRecorder().begin(kind, askFront ? frontmostApps_->currentSource() : source, engine,
                                title, entry);
    });
}

// The store's clear empties the entries and days and writes at once; it also removes the
// set-aside copies of unreadable files, and a file it could not read at start, which hold what
// was read too. A clear that does not reach the disk is told at once: the history would be back
// at the next start.
void AppCoordinator::clearReadingHistory() {
    speechFirst_.flush();
    QPointer<AppCoordinator> self(this);
    historyStore_->clear([self](bool saved) {
        if (!self || saved)
            return;
        self->showStoredFileNotice(
            localizedString(QStringLiteral("Couldn't Clear Your Reading History")),
            formatted(localizedString(QStringLiteral(
                          "Your reading history couldn't be deleted from this computer: %@. "
                          "ZetoReader keeps trying.")),
                      {localizedString(self->historyStore_->lastWriteError())}));
    });
}

// A document goes back to where it was left; any other entry is read again as plain text,
// credited to the application it first came from.
void AppCoordinator::rereadHistoryEntry(const ReadingHistoryEntry& entry) {
    if (entry.kind == ReadingHistoryKind::document && entry.libraryEntryID) {
        openRecentDocument(*entry.libraryEntryID);
        return;
    }
    if (entry.rereadText.isEmpty())
        return;
    readStart_.advance();
    documentRead_->forgetDocument();
    endContinuousRead();
    readStart_.setRereadSource(
        entry.sourceAppName
            ? std::optional(ReadingSourceApp{*entry.sourceAppName, entry.sourceBundleID})
            : std::nullopt);
    readingSession().readText(entry.rereadText, {}, std::nullopt);
}

void AppCoordinator::finishReadingHistory() {
    speechFirst_.flush();
    historyRecorder().finish();
    historyStore_->flushAndWait();
}

}  // namespace zeto
