// Audio export ("Save Reading as Audio" writes what was just heard as one MP3 file; the writing
// runs in HeardAudioExport, what it tells is told from here) and the library's audiobooks: their
// players (AudiobookPlayers), covers, deleting one and showing a file.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include "app/AppCoordinator.h"
#include "app/AppMainMenu.h"
#include "app/FilePanelText.h"
#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudiobookChapter.h"
#include "audiobooks/AudiobookConversion.h"
#include "audiobooks/AudiobookPlayerWindowController.h"
#include "audiobooks/AudiobookPlayers.h"
#include "audiobooks/HeardAudioExport.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/DocumentCovers.h"
#include "library/DocumentReadFlow.h"
#include "library/LibraryStore.h"
#include "platform/filereveal/FileRevealer.h"
#include "platform/paths/AppPaths.h"
#include "player/StatusHUD.h"
#include "reading/ReadingSession.h"
#include "speech/RoutingTTSEngine.h"
#include "telemetry/TelemetryEventProperties.h"

namespace zeto {

namespace {

// Carries a reading that was heard aloud to an MP3 file, and handles opening, deleting and
// illustrating the library's audiobooks. An export passes its checks and the save dialog before
// heardExport_ starts, and the outcome returns through the signals connected in
// wireHeardAudioExport. The audiobook actions begin with an entry looked up by id in
// libraryStore_, and they reload the shelves once they have changed that entry. Covers are drawn
// on a pool thread, and their paths are stored back on the coordinator's own thread.
constexpr int kSuggestedNameLength = 80;

}  // namespace

// Makes a title usable as a file name, without folder or extension. Each forbidden character
// becomes one space, so "AC/DC" gives "AC DC". The result is never empty, which lets callers
// append ".mp3" directly.
QString suggestedAudioFileName(const QString& title) {
    static const QString forbidden = QStringLiteral("/\\:?%*|\"<>");
    QString name = title;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char(' ');
    name = name.trimmed();
    if (name.isEmpty())
        return localizedString(QStringLiteral("ZetoReader Reading"));
    // The length is counted in graphemes, not in QChars, so the cut cannot split a surrogate pair
    // or part a letter from its combining accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    int graphemes = 0;
    // The finder gives positions in QChars, which is what left() expects, and -1 once the end is
    // passed, which ends the loop. A title of 200 graphemes is cut after the 80th; one of 30 runs
    // out of boundaries and is returned whole.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        if (++graphemes == kSuggestedNameLength)
            return name.left(at);
    return name;
}

// Blocks in a modal save dialog and returns the chosen path, or nullopt when the user cancels. The
// name comes without its extension, which is added here.
std::optional<QString> AppCoordinator::chooseExportDestination(const QString& name) {
    QFileDialog panel;
    panel.setObjectName(QStringLiteral("saveAudioPanel"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilter(filePanelFilter(QStringLiteral("MP3"), {QStringLiteral("mp3")}));
    // A name typed without an extension still gets one: "Speech" is returned as "Speech.mp3".
    panel.setDefaultSuffix(QStringLiteral("mp3"));
    panel.selectFile(name + QStringLiteral(".mp3"));
    panel.setWindowTitle(localizedString(QStringLiteral("Save the reading as an MP3 audio file")));
    panel.setLabelText(QFileDialog::Accept, localizedString(QStringLiteral("Save")));
    setPathsLeftToRight(panel);
    panel.activateWindow();
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().first();
}

// Counts both kinds of work, the export of heard audio and the conversion of a document, so
// exportSpokenAudio refuses to start while either is running.
bool AppCoordinator::isExportingAudio() const {
    return heardExport_->isRunning() || conversion_->isRunning();
}

// All refusals come before the save dialog, so nobody picks a destination for an export that
// cannot start.
void AppCoordinator::exportSpokenAudio() {
    if (isExportingAudio()) {
        statusHUD_->show(localizedString(QStringLiteral("An audio export is already in progress.")),
                         ZRStatusKind::idle, 2.0);
        return;
    }
    if (engine().spokenLog().isEmpty()) {
        statusHUD_->show(
            localizedString(QStringLiteral("Read something aloud first, then save it as audio.")),
            ZRStatusKind::idle, 3.0);
        return;
    }
    if (!AudioEncoderLocator::find()) {
        showNoEncoderAlert();
        return;
    }
    const std::optional<QString>& document = documentRead_->documentTitle();
    const QString name = document ? suggestedAudioFileName(*document)
                                  : localizedString(QStringLiteral("ZetoReader Reading"));
    const std::optional<QString> destination = chooseExportDestination(name);
    if (!destination)
        return;
    // Shown without a duration, unlike the notices above; the handlers in wireHeardAudioExport
    // update it and take it down. It is set before start so that it cannot cover a message from
    // the export itself.
    statusHUD_->present(localizedString(QStringLiteral("Exporting audio…")), ZRStatusKind::working);
    heardExport_->start(engine().spokenAudioPieces(), engine().spokenLog().engineKinds(),
                        *destination);
}

// Call this once per heardExport_: a second call would connect the signals again, and each outcome
// would be reported and recorded twice.
void AppCoordinator::wireHeardAudioExport() {
    connect(heardExport_.get(), &HeardAudioExport::progress, this, [this](int percent) {
        statusHUD_->present(
            formatted(localizedString(QStringLiteral("Exporting audio… %d%%")), {percent}),
            ZRStatusKind::working);
    });
    connect(heardExport_.get(), &HeardAudioExport::finished, this,
            [this](const QList<TTSEngineKind>& kinds, const QString& destination) {
                // The working status is cleared first, so that this reset cannot wipe out the
                // "Saved audio" notice shown below.
                showSessionStatus(std::nullopt);
                recordTelemetry(QStringLiteral("audio_exported"),
                                heardAudioExportedProperties(kinds));
                statusHUD_->show(formatted(localizedString(QStringLiteral("Saved audio to “%@”")),
                                           {isolated(QFileInfo(destination).fileName())}),
                                 ZRStatusKind::idle, 2.6);
                revealInFileManager(destination);
            });
    connect(heardExport_.get(), &HeardAudioExport::failed, this, [this](const QString& message) {
        showSessionStatus(std::nullopt);
        showAlert(localizedString(QStringLiteral("Couldn't Save Audio")), message);
    });
}

void AppCoordinator::showNoEncoderAlert() {
    showAlert(localizedString(QStringLiteral("No MP3 Encoder Found")),
              localizedString(QStringLiteral(
                  "No MP3 encoder was found. ZetoReader needs LAME (or ffmpeg) to write MP3 "
                  "files. Install one with your package manager (`apt install lame`), then try "
                  "again. (Released builds include the encoder.)")));
}

// The folder that holds "Covers" and "Audiobooks". A library file set in the environment moves
// both next to it: with /data/test/library.json the result is /data/test.
QString AppCoordinator::supportFolder() const {
    return environment_.libraryFileURL.isEmpty()
               ? paths::applicationSupportFolder()
               : QFileInfo(environment_.libraryFileURL).absolutePath();
}

// A revealer supplied by the environment takes precedence over the system's.
void AppCoordinator::revealInFileManager(const QString& path) {
    (environment_.fileRevealer ? environment_.fileRevealer : systemFileRevealer())->reveal(path);
}

// The greeting belongs to no document, so the current document and any continuous read are let go
// before readText starts.
void AppCoordinator::readGreeting() {
    readStart_.advance();
    documentRead_->forgetDocument();
    endContinuousRead();
    readingSession().readText(
        localizedString(QStringLiteral("Hi, I'm ZetoReader. Select text in any app, or press a "
                                       "key, and I'll read it to you.")),
        {}, std::nullopt);
}

// Plays the audiobook if there is one. An entry that was never converted is opened as a document
// instead, and an unknown id does nothing.
void AppCoordinator::openAudiobook(const QUuid& id) {
    switch (audiobookPlayers_->open(id, settingsStore_->settings().speechRate)) {
        case AudiobookPlayers::Opening::started:
        case AudiobookPlayers::Opening::noEntry:
            return;
        case AudiobookPlayers::Opening::notConverted:
            openRecentDocument(id);
            return;
        case AudiobookPlayers::Opening::fileMissing:
            // The entry is dereferenced without a check, relying on open() having reported an
            // unknown id as noEntry.
            statusHUD_->show(
                formatted(localizedString(QStringLiteral(
                              "The audiobook file for “%@” is missing. Try converting it again.")),
                          {isolated(libraryStore_->entry(id)->title)}),
                ZRStatusKind::idle, 3.0);
            return;
    }
}

QList<AudiobookPlayerWindowController*> AppCoordinator::audiobookPlayers() const {
    return audiobookPlayers_->players();
}

// Does nothing for an unknown id or an entry without an audiobook. The entry is a copy, so its
// path stays usable after the question and throughout the removal.
void AppCoordinator::deleteAudiobook(const QUuid& id) {
    const std::optional<LibraryEntry> entry = libraryStore_->entry(id);
    if (!entry || !entry->audiobookPath)
        return;
    const QString question =
        formatted(localizedString(QStringLiteral("Delete the audiobook for “%@”?")),
                  {isolated(entry->title)});
    if (!confirmDestructive(
            question,
            localizedString(QStringLiteral(
                "This removes the converted audio file from your computer. The document stays, and "
                "so does its place in the Library if it's starred. You can't undo this.")),
            localizedString(QStringLiteral("Delete Audiobook"))))
        return;
    // An audio file that is already gone does not stop the deletion; the library still forgets the
    // audiobook.
    QFile::remove(*entry->audiobookPath);
    QFile::remove(chapterSidecarPath(*entry->audiobookPath));
    libraryStore_->removeAudiobook(id);
    refreshRecentDocuments();
    reloadShelves();
}

// Starts drawing a cover only if the entry has none and its document still exists on disk.
void AppCoordinator::ensureCover(const QUuid& id) {
    const std::optional<LibraryEntry> entry = libraryStore_->entry(id);
    if (!entry || entry->coverPath || !QFileInfo::exists(entry->path))
        return;
    QPointer<AppCoordinator> self(this);
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    // Connected before setFuture, so that a job that finishes at once cannot have its signal
    // missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, id] {
        // Scheduled ahead of the early return, so the watcher is released on every path. Deletion
        // waits for the event loop, which keeps result() valid below.
        watcher->deleteLater();
        const std::optional<QString> path = watcher->result();
        // Without a path nothing is stored, so the entry stays without a cover and a later call
        // tries again.
        if (!self || !path)
            return;
        self->libraryStore_->setCoverPath(id, *path);
        self->reloadShelves();
    });
    // The worker gets copies of all it needs, and supportFolder() is evaluated here on the calling
    // thread, so the job never touches the coordinator or the store.
    watcher->setFuture(QtConcurrent::run([path = entry->path, title = entry->title, id,
                                          folder = supportFolder()] {
        return writeCoverFile(documentCoverImage(path, title), folder + QStringLiteral("/Covers"),
                              id.toString(QUuid::WithoutBraces).toUpper());
    }));
}

}  // namespace zeto
