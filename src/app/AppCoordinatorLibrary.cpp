// The library: its store, the tray's recent documents, opening a document (the open panel, the
// import off the main thread, the place to resume) and its continuous read.
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include "app/AppCoordinator.h"
#include "app/FilePanelText.h"
#include "designkit/IrreversibleConfirmation.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/DocumentReadFlow.h"
#include "library/LibraryStore.h"
#include "library/import/DocumentImportError.h"
#include "library/import/DocumentImporter.h"
#include "mainwindow/MainWindowController.h"
#include "platform/log/Log.h"
#include "player/RecentDocumentItem.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "reading/ReadingSession.h"
#include "telemetry/TelemetryEventProperties.h"

namespace zeto {

namespace {

// Takes a document from a file to a running read, and keeps the library and the tray's recent list
// in step with it. Opening starts a new read generation, imports on a pool thread, and comes back
// to documentDidImport, which finds the place to resume, records the opening, asks about
// continuous reading and starts the session. The session's callbacks then report sections,
// progress and the end to documentRead_, whose answers decide whether the recent list is rebuilt.
// Audiobook conversion shares the file panel and the import but takes no generation. Handlers that
// may run late hold a QPointer and do nothing once the coordinator is gone. The constant caps the
// rows handed to the tray.
constexpr int kRecentDocuments = 20;
// A handed-over file's name in the opening toast.
constexpr qsizetype kShownNameGraphemes = 80;

// 45 or more characters keep their first 22 and last 21 around an ellipsis.
QString shortTitle(const QString& title) {
    // Where each grapheme starts, so that the count and the cut go by what a reader sees as one
    // character and never split a combined one.
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    // The finder answers -1 when there is no further boundary, which ends the loop; the boundary
    // at the very end is left out, as nothing starts there. An empty title gives no starts and is
    // returned unchanged.
    for (qsizetype at = 0; at >= 0 && at < title.size(); at = finder.toNextBoundary())
        starts.append(at);
    if (starts.size() < 45)
        return title;
    // With 45 graphemes this keeps numbers 0 to 21, then the ellipsis, then 24 to 44: 44 shown in
    // place of 45. The limit of 45 also keeps both indexes within the list.
    return title.left(starts[22]) + QChar(0x2026) + title.mid(starts[starts.size() - 21]);
}

}  // namespace

std::unique_ptr<LibraryStore> AppCoordinator::makeLibraryStore() {
    const QString file = environment_.libraryFileURL.isEmpty() ? LibraryStore::defaultFileURL()
                                                               : environment_.libraryFileURL;
    // Read once, here: the store trims its rows and sets an unreadable file aside as it loads.
    return std::make_unique<LibraryStore>(file);
}

RecentDocumentItem AppCoordinator::recentDocumentItem(const LibraryEntry& entry) const {
    const QString name = isolated(shortTitle(entry.title));
    const bool reachable = QFileInfo::exists(entry.path);
    // A missing file outranks any progress, and "finished" replaces the section. The stored index
    // counts from zero, so index 2 of 10 sections reads "section 3 of 10".
    QString label;
    if (!reachable)
        label = formatted(localizedString(QStringLiteral("%@ · file not found")), {name});
    else if (!entry.isFinished)
        label = formatted(localizedString(QStringLiteral("%@ · section %d of %d")),
                          {name, entry.sectionIndex + 1, entry.fingerprint.sectionCount});
    else
        label = formatted(localizedString(QStringLiteral("%@ · finished")), {name});
    return RecentDocumentItem{entry.id, label, QFileInfo::exists(entry.path), entry.isStarred};
}

void AppCoordinator::refreshRecentDocuments() {
    QList<RecentDocumentItem> items;
    // A list shorter than the limit is taken whole.
    for (const LibraryEntry& entry : libraryStore_->entries.mid(0, kRecentDocuments))
        items.append(recentDocumentItem(entry));
    tray_->setRecentDocuments(items);
    // A hidden window's shelves are not reloaded here; showMainWindow reloads them before it shows
    // the window.
    if (mainWindow_ && mainWindow_->window() && mainWindow_->window()->isVisible())
        reloadShelves();
}

namespace {

const QStringList& documentExtensions() {
    static const QStringList extensions{QStringLiteral("pdf"), QStringLiteral("epub"),
                                        QStringLiteral("docx")};
    return extensions;
}

// What the import thread hands back: the document, or the message of its failure.
struct ImportOutcome {
    // Set on success only; without it, error holds the text to show.
    std::optional<ImportedDocument> document;
    QString error;
};

// Runs on a pool thread and turns the exceptions it catches into a value, so the finished handlers
// on the main thread have only to test document and show error.
ImportOutcome importOutcome(const QUrl& url) {
    try {
        return {importDocument(url), {}};
    } catch (const DocumentImportError& error) {
        return {std::nullopt, error.localizedDescription()};
    } catch (const std::exception&) {
        // Never a library's own words (such as "std::bad_alloc"): the document's own error.
        return {std::nullopt, DocumentImportError::unreadable(lastPathComponent(url.toLocalFile()))
                                  .localizedDescription()};
    }
}

}  // namespace

// Gives nothing when the panel is cancelled or comes back without a file, and both callers then
// stop without a message. The panel runs its own event loop, so other events are handled while it
// is open.
std::optional<QUrl> AppCoordinator::chooseDocument(const QString& title, const QString& accept) {
    QFileDialog panel;
    panel.setObjectName(QStringLiteral("openDocumentPanel"));
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setNameFilter(filePanelFilter(QStringLiteral("PDF, EPUB, DOCX"), documentExtensions()));
    panel.setWindowTitle(title);
    panel.setLabelText(QFileDialog::Accept, accept);
    setPathsLeftToRight(panel);
    panel.activateWindow();
    if (panel.exec() != QDialog::Accepted || panel.selectedUrls().isEmpty())
        return std::nullopt;
    return panel.selectedUrls().first();
}

void AppCoordinator::openDocument(const QUrl& url) {
    // A URL that importableDocumentURL turns down is dropped without a notice.
    if (const std::optional<QUrl> file = importableDocumentURL(url))
        openDocumentURL(*file);
}

void AppCoordinator::openDocumentFromMenu() {
    if (const std::optional<QUrl> url = chooseDocument(
            localizedString(QStringLiteral("Choose a PDF, EPUB, or DOCX to read aloud")),
            localizedString(QStringLiteral("Read"))))
        openDocumentURL(*url);
}

void AppCoordinator::openDocumentURL(const QUrl& url) {
    // Marks this as the newest start. If a second document is opened while the first is still
    // importing, the first one's number is no longer current, and its result is neither read nor
    // reported as an error.
    const int generation = readStart_.advance();
    statusHUD_->present(formatted(localizedString(QStringLiteral("Opening %@…")),
                                  {isolated(shortened(url.fileName(), kShownNameGraphemes))}),
                        ZRStatusKind::working);
    QPointer<AppCoordinator> self(this);
    auto* watcher = new QFutureWatcher<ImportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, generation, url] {
        // The watcher is the sender of the signal being handled, so it is only scheduled for
        // deletion; its result can still be read below.
        watcher->deleteLater();
        if (!self)
            return;
        const ImportOutcome outcome = watcher->result();
        if (outcome.document) {
            // The generation goes along because documentDidImport makes the check itself; a
            // failure is checked in the branch below.
            self->documentDidImport(generation, url, *outcome.document);
        } else if (self->readStart_.isCurrent(generation)) {
            self->showSessionStatus(std::nullopt);
            self->showAlert(localizedString(QStringLiteral("Couldn't Open the Document")),
                            outcome.error);
        }
    });
    // Set after the connection is made, so a fast import can't finish before anyone listens. The
    // job captures only the URL and never touches the coordinator from the pool thread.
    watcher->setFuture(QtConcurrent::run([url] { return importOutcome(url); }));
}

void AppCoordinator::beginAudiobookConversion(const std::optional<QUrl>& file) {
    // Checked before the panel opens, so no one picks a file for a conversion that can't start.
    if (isExportingAudio()) {
        statusHUD_->show(localizedString(QStringLiteral("An audio export is already in progress.")),
                         ZRStatusKind::idle, 2.0);
        return;
    }
    // A file passed in skips the panel; without one the user chooses, and cancelling ends here.
    const std::optional<QUrl> url =
        file ? file
             : chooseDocument(localizedString(QStringLiteral(
                                  "Choose a PDF, EPUB, or DOCX to convert to an audiobook")),
                              localizedString(QStringLiteral("Convert")));
    if (!url)
        return;
    statusHUD_->present(
        formatted(localizedString(QStringLiteral("Opening %@…")), {isolated(url->fileName())}),
        ZRStatusKind::working);
    // No read generation: a conversion runs alongside reads.
    QPointer<AppCoordinator> self(this);
    auto* watcher = new QFutureWatcher<ImportOutcome>(this);
    // The URL itself is captured, not the optional, so the handler has a plain value that outlives
    // this call.
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, url = *url] {
        watcher->deleteLater();
        if (!self)
            return;
        const ImportOutcome outcome = watcher->result();
        // A failed import is reported whatever has been opened or read meanwhile, since there is
        // no generation to compare.
        if (!outcome.document) {
            self->conversionImportFailed(outcome.error);
            return;
        }
        self->showSessionStatus(std::nullopt);
        self->convertToAudiobook(outcome.document->title(), outcome.document->sections(),
                                 outcome.document->chapterStartSections(), url);
    });
    watcher->setFuture(QtConcurrent::run([url = *url] { return importOutcome(url); }));
}

void AppCoordinator::documentDidImport(int generation, const QUrl& url,
                                       const ImportedDocument& document) {
    // An import that has been overtaken leaves no trace: no library row, no event and no change to
    // the status.
    if (!readStart_.isCurrent(generation))
        return;
    showSessionStatus(std::nullopt);
    const QString path = url.toLocalFile();
    // Worked out from the library's existing entry before recordOpen runs, because recordOpen
    // takes this point and records the opening with it. The new sections go in too, as the file
    // may have changed since it was last read.
    const LibraryStore::ResumePoint resume =
        LibraryStore::resumePoint(libraryStore_->entry(path), document.sections());
    // Kept as a copy, so the id used at the end doesn't depend on the store's list staying put
    // while the question below is open.
    const LibraryEntry entry = libraryStore_->recordOpen(document, path, resume);
    refreshRecentDocuments();
    // The event is given the file's suffix and the number of sections, not its title, path or
    // text.
    recordTelemetry(
        QStringLiteral("document_imported"),
        documentImportedProperties(QFileInfo(path).suffix(), document.sections().size()));
    // The question can run an event loop of its own, in which another read may start, so the
    // generation is checked again after the answer. Cancelling stops the read only: the document
    // is already recorded as opened.
    const std::optional<bool> continuous = confirmContinuousReading(document.sections());
    if (!continuous || !readStart_.isCurrent(generation))
        return;
    // The read itself counts as a new start, so work still holding the import's generation is out
    // of date from here on.
    readStart_.advance();
    startDocumentRead({document.title(), document.sections(), entry.id, resume.sectionIndex,
                       resume.characterOffset, resume.restarted, *continuous});
}

void AppCoordinator::openRecentDocument(const QUuid& id) {
    const std::optional<LibraryEntry> entry = libraryStore_->entry(id);
    // The id may come from a menu built earlier; one that is no longer in the library is ignored.
    if (!entry)
        return;
    if (QFileInfo::exists(entry->path)) {
        openDocumentURL(QUrl::fromLocalFile(entry->path));
        return;
    }
    // The entry is kept, and the refresh afterwards rebuilds its row, which then says that the
    // file was not found.
    statusHUD_->show(
        formatted(localizedString(QStringLiteral(
                      "“%@” is no longer where it was. It may have been moved or deleted.")),
                  {isolated(entry->title)}),
        ZRStatusKind::idle, 3.0);
    refreshRecentDocuments();
}

void AppCoordinator::clearRecentDocuments() {
    const QList<LibraryEntry>& entries = libraryStore_->entries;
    if (entries.isEmpty())
        return;
    // Starred entries and those with an audiobook count as staying. With 5 entries of which 2
    // stay, the question speaks of 3 documents and adds the sentence about the Library's books;
    // with all 5 staying, it speaks only of the places reached.
    const qsizetype staying = std::count_if(
        entries.begin(), entries.end(),
        [](const LibraryEntry& e) { return e.isStarred || e.audiobookPath.has_value(); });
    const qsizetype forgotten = entries.size() - staying;
    QString text;
    if (forgotten <= 0) {
        text = localizedString(
            QStringLiteral("Your Library's books stay on the shelf with their audiobooks. This "
                           "only clears the place you had reached in them."));
    } else {
        text = formatted(
            localizedString(QStringLiteral("This forgets all %d documents and the place you had "
                                           "reached in each one. It can't be undone.")),
            {int(forgotten)});
        if (staying > 0)
            text += QLatin1Char(' ') + localizedString(QStringLiteral(
                                           "Your Library's books stay on the shelf with their "
                                           "audiobooks. They only forget where you were."));
    }
    // Nothing is changed until this is confirmed.
    if (!confirmDestructive(localizedString(QStringLiteral("Clear the reading list?")), text,
                            localizedString(QStringLiteral("Clear List"))))
        return;
    libraryStore_->clearList();
    refreshRecentDocuments();
}

bool AppCoordinator::confirmDestructive(const QString& question, const QString& detail,
                                        const QString& action) {
    return confirmIrreversible(nullptr, question, detail, action,
                               localizedString(QStringLiteral("Cancel")));
}

void AppCoordinator::toggleStar(const QUuid& id) {
    libraryStore_->toggleStar(id);
    refreshRecentDocuments();
    reloadShelves();
    // Looked up again after the toggle, since the new state decides: a cover is asked for when the
    // star was put on, not when it was taken off.
    if (const std::optional<LibraryEntry> entry = libraryStore_->entry(id);
        entry && entry->isStarred)
        ensureCover(id);
}

// Has three answers: true reads on through the sections, false reads without going on, and nothing
// means that the read was cancelled and must not start. Callers have to tell false from nothing.
std::optional<bool> AppCoordinator::confirmContinuousReading(const QStringList& sections) {
    const AppSettings settings = settingsStore_->settings();
    if (!settings.continuousReadingEnabled)
        return false;
    // No question when the voice is on-device, or when there are fewer than two sections and so
    // nothing to read on to.
    if (settings.ttsEngine == TTSEngineKind::onDevice || sections.size() < 2)
        return true;
    const QString voice = localizedString(settings.ttsEngine == TTSEngineKind::cloudBest
                                              ? QStringLiteral("Premium voice")
                                              : QStringLiteral("Standard voice"));
    QMessageBox alert(QMessageBox::Warning, QString(),
                      formatted(localizedString(QStringLiteral("Read all %d sections with %@?")),
                                {int(sections.size()), voice}),
                      QMessageBox::NoButton);
    alert.setInformativeText(formatted(
        localizedString(
            QStringLiteral("Continuous reading synthesizes each section through %@ as it plays, so "
                           "a long document can run up a real charge on your %@ account. It only "
                           "bills for sections you actually reach, and stopping halts it. "
                           "On-device voices are free and offline (switch in Settings).")),
        {voice, voice}));
    QPushButton* all = alert.addButton(localizedString(QStringLiteral("Read Continuously")),
                                       QMessageBox::AcceptRole);
    QPushButton* first = alert.addButton(localizedString(QStringLiteral("Read First Section Only")),
                                         QMessageBox::AcceptRole);
    alert.addButton(localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert.activateWindow();
    alert.exec();
    // The two accepting buttons share a role, so the button itself is compared. Cancel, or closing
    // the box, matches neither and falls through to no answer.
    if (alert.clickedButton() == all)
        return true;
    if (alert.clickedButton() == first)
        return false;
    return std::nullopt;
}

void AppCoordinator::startDocumentRead(const DocumentReadRequest& request) {
    ReadingSession& session = readingSession();
    // The document still in the session reports its last place first, while documentRead_ still
    // describes that document; after begin the same report would be counted for the new one.
    if (session.document() && session.onDocumentProgress)
        session.onDocumentProgress(session.document()->index, session.currentLocation());
    endContinuousRead();
    // Named before the session starts, because beginHistoryReading looks at this kind to take the
    // title and entry from documentRead_.
    readStart_.name(TelemetryReadKind::document);
    documentRead_->begin(request);
    const bool onDevice = settingsStore_->settings().ttsEngine == TTSEngineKind::onDevice;
    // Only the on-device engine starts at the saved offset. Any other starts at the beginning of
    // the section: a place 1200 characters into section 3 resumes at the top of section 3.
    session.readDocument(request.title, request.sections, request.section,
                         onDevice ? request.offset : 0, request.continuous);
}

void AppCoordinator::documentSectionStarted(int number, int count, const QString& title) {
    // Not every section start has to yield a notice; without one the status is left alone.
    if (const std::optional<DocumentReadFlow::Notice> notice =
            documentRead_->sectionStarted(number, count, title))
        statusHUD_->show(notice->text, ZRStatusKind::idle, notice->seconds);
}

void AppCoordinator::documentProgressChanged(int section, int offset) {
    // The recent list is rebuilt only when documentRead_ answers true, not at every report of
    // progress.
    if (documentRead_->progressed(section, offset))
        refreshRecentDocuments();
}

void AppCoordinator::documentFinished() {
    // The continuous read has ended: its completion is recorded now, not at the next read.
    endContinuousRead();
    if (documentRead_->finished())
        refreshRecentDocuments();
}

void AppCoordinator::installDocumentMenuHandlers() {
    QPointer<AppCoordinator> self(this);
    tray_->onOpenDocument = [self] {
        if (self)
            self->openDocumentFromMenu();
    };
    tray_->onOpenRecentDocument = [self](const QUuid& id) {
        if (self)
            self->openRecentDocument(id);
    };
    tray_->onClearRecentDocuments = [self] {
        if (self)
            self->clearRecentDocuments();
    };
    tray_->onToggleStarRecentDocument = [self](const QUuid& id) {
        if (self)
            self->toggleStar(id);
    };
}

// These go on the session that readingSession returns at this moment. startDocumentRead also calls
// onDocumentProgress itself, so that handler serves both live progress and the last report of a
// document being replaced.
void AppCoordinator::installDocumentSessionHandlers() {
    QPointer<AppCoordinator> self(this);
    ReadingSession& session = readingSession();
    session.onDocumentSection = [self](int number, int count, const QString& title) {
        if (self)
            self->documentSectionStarted(number, count, title);
    };
    session.onDocumentProgress = [self](int section, int offset) {
        if (self)
            self->documentProgressChanged(section, offset);
    };
    session.onDocumentFinished = [self] {
        if (self)
            self->documentFinished();
    };
}

}  // namespace zeto
