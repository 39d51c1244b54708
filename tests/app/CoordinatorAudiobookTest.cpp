// The coordinator's audiobooks: a library document converted into an MP3 with chapters and
// attached to its entry, the players it opens and the positions they keep, deleting an audiobook,
// covers, saving what was heard, and showing a saved file in the file manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include "CoordinatorRig.h"
#include "audiobooks/AudiobookChapter.h"
#include "audiobooks/AudiobookPlayerWindowController.h"
#include "history/HomeModel.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "library/import/ImportedDocument.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "mainwindow/MainWindowController.h"
#include "support/ModalAnswers.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using CoordinatorAudiobooks = English;

// A library row for `document` with a copy of a real MP3 as its audiobook.
LibraryEntry bookWithAudio(Rig& rig, const QString& title) {
    // The document and its audio go beside the store's own file. That folder may not exist yet and
    // QFile::copy creates none, so it is made before the first copy.
    const QString folder = QFileInfo(rig.app->libraryStore().fileURL()).absolutePath();
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/%1.epub").arg(title);
    QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), document);
    LibraryStore& store = rig.app->libraryStore();
    // Two paragraphs with the indexes 0 and 1, matching the two chapters written to the sidecar
    // below, which begin at 0 and at 1.0 seconds.
    const LibraryEntry entry = store.recordOpen(
        ImportedDocument(title, {QStringLiteral("One."), QStringLiteral("Two.")}, QList<int>{0, 1}),
        document, {});
    const QString audio = folder + QStringLiteral("/%1.mp3").arg(title);
    QFile::copy(fixture(QStringLiteral("speech-en-24k.mp3")), audio);
    writeChapterSidecar({{0, 0}, {1, 1.0}}, audio);
    // The row has to exist before this call, as the audiobook is attached through the entry's id.
    store.setAudiobook(entry.id, audio);
    // `entry` is a copy taken before the audiobook was attached, so its audiobookPath is still
    // unset. Callers dereference that path, which is why the row is read again from the store.
    return *store.entry(entry.id);
}

}  // namespace

// Converts one document twice. The first MP3 stays on disk, so the second takes a numbered name,
// while the library keeps a single book that points at the newer file.
TEST_F(CoordinatorAudiobooks, AConvertedDocumentGetsItsAudiobookChaptersAndCover) {
    Rig rig;
    const QString source = QFileInfo(rig.app->libraryStore().fileURL()).absolutePath() +
                           QStringLiteral("/bilingual.epub");
    QDir().mkpath(QFileInfo(source).absolutePath());
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), source));
    // A book is unready only while its conversion runs, and the checks below come after that. The
    // listener therefore looks at each change of the model, and one sighting is enough to keep the
    // flag true.
    bool sawProgress = false;
    QObject::connect(rig.app->libraryShelf().model(), &LibraryModel::booksChanged, rig.app.get(),
                     [&] {
                         for (const LibraryBook& book : rig.app->libraryShelf().model()->books())
                             sawProgress |= !book.status.isReady();
                     });

    // With a title of T, the first round must end in “/Audiobooks/T.mp3” and the second in
    // “/Audiobooks/T (2).mp3”.
    for (const QString& expected : {QStringLiteral(".mp3"), QStringLiteral(" (2).mp3")}) {
        rig.app->beginAudiobookConversion(QUrl::fromLocalFile(source));
        // The document is imported before any audio is made, so the export flag is waited for and
        // not expected as soon as the call returns.
        ASSERT_TRUE(waitUntil([&] { return rig.app->isExportingAudio(); }, 10000));
        // A second request during the export is turned down with a toast. The count of two export
        // events at the end shows that it was not queued for later either.
        rig.app->beginAudiobookConversion(QUrl::fromLocalFile(source));
        EXPECT_EQ(rig.toast(), QStringLiteral("An audio export is already in progress."));
        ASSERT_TRUE(waitUntil([&] { return !rig.app->isExportingAudio(); }, 60000));

        // Looked up by path: nothing recorded this document beforehand, so the conversion itself
        // must have created the row.
        const std::optional<LibraryEntry> entry = rig.app->libraryStore().entry(source);
        ASSERT_TRUE(entry && entry->audiobookPath);
        EXPECT_TRUE(entry->audiobookPath->endsWith(QStringLiteral("/Audiobooks/") + entry->title +
                                                   expected))
            << entry->audiobookPath->toStdString();
        EXPECT_GT(QFileInfo(*entry->audiobookPath).size(), 1000);
        EXPECT_FALSE(readChapterSidecar(*entry->audiobookPath).isEmpty());
        ASSERT_TRUE(entry->coverPath);
        // The cover is named after the entry's id in upper case without braces, not after the
        // title, so both rounds expect the same file name.
        EXPECT_EQ(QFileInfo(*entry->coverPath).fileName(),
                  entry->id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
        EXPECT_TRUE(QFileInfo::exists(*entry->coverPath));
        // The file name is isolated, so "3.mp3" in Hebrew text does not read "mp3.3".
        EXPECT_EQ(rig.toast(), QStringLiteral(u"Saved audiobook “\u2068%1\u2069”")
                                   .arg(QFileInfo(*entry->audiobookPath).fileName()));
    }
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(rig.app->libraryShelf().model()->books().size(), 1);  // no pending book left
    const auto exported = rig.eventsNamed(QStringLiteral("audio_exported"));
    // One event for each finished round; the two refused requests add none.
    ASSERT_EQ(exported.size(), 2);
    EXPECT_EQ(exported[0].value(QStringLiteral("engine")), QStringLiteral("apple"));
    EXPECT_EQ(rig.app->settingsStore().settings().exportVoiceEngine, TTSEngineKind::onDevice);
}

// The small chapter file beside a finished MP3 cannot be written (a folder stands in its way): the
// book is kept and recorded, without chapters, and no failure is reported.
TEST_F(CoordinatorAudiobooks, AChapterFileThatCannotBeWrittenKeepsTheAudiobook) {
    Rig rig;
    const QString folder = QFileInfo(rig.app->libraryStore().fileURL()).absolutePath();
    const QString source = folder + QStringLiteral("/Chapterless.epub");
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), source));
    // Asked for in advance so that the obstacle can be put in the right place. The answer holds as
    // long as no file of that name appears before the conversion; the path recorded at the end is
    // compared with it.
    const QString output = rig.app->audiobookOutputURL(QStringLiteral("Chapterless"));
    // The extra “blocked” level makes the sidecar's path a folder that is not empty, so it can be
    // neither opened for writing as a file nor removed by a plain delete.
    ASSERT_TRUE(QDir().mkpath(chapterSidecarPath(output) + QStringLiteral("/blocked")));
    QString alerted;
    // No alert is expected, but an unanswered modal one would hold the test up. The timer closes
    // whatever appears and keeps its text, which turns a hang into a readable failure.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            alerted = alert->text();
            alert->reject();
        }
    });
    dismiss.start(20);
    rig.app->convertToAudiobook(QStringLiteral("Chapterless"),
                                {QStringLiteral("First part."), QStringLiteral("Second part.")},
                                QList<int>{0, 1}, QUrl::fromLocalFile(source));
    ASSERT_TRUE(waitUntil([&] { return rig.app->isExportingAudio(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !rig.app->isExportingAudio(); }, 60000));
    // Gives an alert still waiting in the event queue its chance to appear before its absence is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(alerted.isEmpty()) << alerted.toStdString();
    const std::optional<LibraryEntry> entry = rig.app->libraryStore().entry(source);
    ASSERT_TRUE(entry && entry->audiobookPath);
    EXPECT_EQ(*entry->audiobookPath, output);
    EXPECT_GT(QFileInfo(output).size(), 1000);
    EXPECT_TRUE(readChapterSidecar(output).isEmpty());
    EXPECT_EQ(
        rig.toast(),
        QStringLiteral(u"Saved audiobook “\u2068%1\u2069”").arg(QFileInfo(output).fileName()));
}

TEST_F(CoordinatorAudiobooks, ABlankDocumentOrAFailedImportStartsNoConversion) {
    Rig rig;
    // Spaces and a line break count as no text, so the refusal comes within the call itself. The
    // path names no real document and serves only as the source to pass along.
    rig.app->convertToAudiobook(QStringLiteral("Empty Pages"), {QStringLiteral("  \n ")},
                                std::nullopt, QUrl::fromLocalFile(QStringLiteral("/nowhere.epub")));
    EXPECT_EQ(rig.toast(), QStringLiteral(u"“\u2068Empty Pages\u2069” has no readable text."));
    EXPECT_FALSE(rig.app->isExportingAudio());

    // An EPUB is a ZIP archive, so plain words under that extension can only fail once the import
    // tries to read them.
    const QString text =
        QFileInfo(rig.app->libraryStore().fileURL()).absolutePath() + QStringLiteral("/notes.epub");
    QDir().mkpath(QFileInfo(text).absolutePath());
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words, not an archive");
    file.close();
    QString title;
    // The answer is arranged before the conversion begins, because the alert comes up later,
    // inside the wait. The captured title doubles as the sign that it was shown.
    answerAlert(QStringLiteral("OK"), [&](QMessageBox& alert) { title = alert.text(); });
    rig.app->beginAudiobookConversion(QUrl::fromLocalFile(text));
    ASSERT_TRUE(waitUntil([&] { return !title.isEmpty(); }, 10000));
    EXPECT_EQ(title, QStringLiteral("Couldn't Open the Document"));
    EXPECT_FALSE(rig.app->isExportingAudio());
    // Neither attempt leaves a row behind: the blank text was refused and the broken file never
    // became a document.
    EXPECT_TRUE(rig.app->libraryStore().entries.isEmpty());
}

// The entry already has a working audiobook, so the failure must not only remove the pending book
// but also leave the earlier path and its ready book in place.
TEST_F(CoordinatorAudiobooks, AFailedRenderTakesThePendingBookAwayAndLeavesTheEntryAsItWas) {
    Rig rig;
    const LibraryEntry entry = bookWithAudio(rig, QStringLiteral("Unlucky"));
    // A file where the audiobook folder should be: nothing can be written there.
    QFile blocker(rig.app->supportFolder() + QStringLiteral("/Audiobooks"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString title, message;
    answerAlert(QStringLiteral("OK"), [&](QMessageBox& alert) {
        title = alert.text();
        message = alert.informativeText();
    });
    rig.app->convertToAudiobook(entry.title, {QStringLiteral("Words to speak.")}, std::nullopt,
                                QUrl::fromLocalFile(entry.path));
    // The text is handed over directly, with no import first, so the export is already under way
    // when the call returns and the failure comes from the render.
    EXPECT_TRUE(rig.app->isExportingAudio());
    ASSERT_TRUE(waitUntil([&] { return !title.isEmpty(); }, 30000));
    EXPECT_EQ(title, QStringLiteral("Couldn't Save Audio"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(rig.app->isExportingAudio());
    EXPECT_EQ(rig.app->libraryStore().entry(entry.id)->audiobookPath, entry.audiobookPath);
    const QList<LibraryBook> books = rig.app->libraryShelf().model()->books();
    // One ready book means that the pending one is gone and the earlier audiobook is shown again.
    ASSERT_EQ(books.size(), 1);
    EXPECT_TRUE(books.first().status.isReady());
}

TEST_F(CoordinatorAudiobooks, AnAudiobookTitleOfForbiddenCharactersFallsBackToTheReadingName) {
    Rig rig;
    // Nothing usable is left of these four characters, so the general reading name takes the
    // title's place.
    EXPECT_EQ(QFileInfo(rig.app->audiobookOutputURL(QStringLiteral("/:?*"))).fileName(),
              QStringLiteral("ZetoReader Reading.mp3"));
    // Each forbidden character becomes a space: the colon joins the space after it to make two
    // between A and B, the slash makes one between B and C, and the one from the question mark is
    // dropped at the end.
    EXPECT_EQ(QFileInfo(rig.app->audiobookOutputURL(QStringLiteral("A: B/C?"))).fileName(),
              QStringLiteral("A  B C.mp3"));
}

TEST_F(CoordinatorAudiobooks, DeletingAnAudiobookAsksThenRemovesItsFilesAndKeepsTheDocument) {
    Rig rig;
    const LibraryEntry entry = bookWithAudio(rig, QStringLiteral("Keep Me"));
    QString question;
    // The alert is answered while deleteAudiobook is still running, so the answer has to be
    // arranged before the call and the outcome can be checked right after it.
    answerAlert(QStringLiteral("Cancel"), [&](QMessageBox& alert) { question = alert.text(); });
    rig.app->deleteAudiobook(entry.id);
    EXPECT_EQ(question, QStringLiteral(u"Delete the audiobook for “\u2068Keep Me\u2069”?"));
    EXPECT_TRUE(QFileInfo::exists(*entry.audiobookPath));
    EXPECT_TRUE(rig.app->libraryStore().entry(entry.id)->audiobookPath);

    answerAlert(QStringLiteral("Delete Audiobook"));
    rig.app->deleteAudiobook(entry.id);
    EXPECT_FALSE(QFileInfo::exists(*entry.audiobookPath));
    // The chapter sidecar goes with its MP3; left behind, it would describe a file that no longer
    // exists.
    EXPECT_FALSE(QFileInfo::exists(chapterSidecarPath(*entry.audiobookPath)));
    const std::optional<LibraryEntry> after = rig.app->libraryStore().entry(entry.id);
    ASSERT_TRUE(after);  // the document stays in the recent list
    EXPECT_FALSE(after->audiobookPath);
    // The two shelves part here: the library shelf lists audiobooks and is now empty, while the
    // recent shelf still lists the document.
    EXPECT_TRUE(rig.app->libraryShelf().model()->books().isEmpty());
    EXPECT_EQ(rig.app->recentShelf().model()->books().size(), 1);
    // No audiobook left: nothing is asked.
    rig.app->deleteAudiobook(entry.id);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CoordinatorAudiobooks, APlayerStartsWhereTheBookWasLeftAndKeepsItsPlaceAtQuitAndClose) {
    Rig rig;
    const LibraryEntry entry = bookWithAudio(rig, QStringLiteral("Listen"));
    // Stored before the player opens, since the starting place is read from the entry.
    rig.app->libraryStore().setAudiobookPosition(entry.id, 0.75);
    rig.app->openAudiobook(entry.id);
    ASSERT_TRUE(waitUntil([&] { return rig.app->audiobookPlayers().size() == 1; }, 10000));
    AudiobookPlayerWindowController* player = rig.app->audiobookPlayers().first();
    EXPECT_NEAR(player->player()->currentTime(), 0.75, 0.05);
    EXPECT_TRUE(player->window()->isVisible());

    // Playing, with the last report at the seek: only the quit keeps the place reached since.
    player->seek(1.5);
    player->togglePlay();
    ASSERT_TRUE(waitUntil([&] { return player->player()->currentTime() > 2.2; }, 10000));
    // The place kept is one the player held during the quit, however long the quit's other
    // saving took while it played on.
    const double before = player->player()->currentTime();
    rig.app->prepareForTermination();
    const double after = player->player()->currentTime();
    const double kept = *rig.app->libraryStore().entry(entry.id)->audiobookPosition;
    EXPECT_GE(kept, before - 0.05);
    EXPECT_LE(kept, after + 0.05);
    // Pauses the first player, so that the place set by the next seek does not move on before its
    // window closes.
    player->togglePlay();

    // The same book twice is two windows; closing one leaves the other.
    rig.app->openAudiobook(entry.id);
    ASSERT_TRUE(waitUntil([&] { return rig.app->audiobookPlayers().size() == 2; }, 10000));
    player->seek(0.5);
    player->window()->close();
    ASSERT_TRUE(waitUntil([&] { return rig.app->audiobookPlayers().size() == 1; }));
    // The closed player is compared by address only and is not used again after its window has
    // gone.
    EXPECT_NE(rig.app->audiobookPlayers().first(), player);
    // The place comes from the window that was closed, although another one for the same book is
    // still open.
    EXPECT_NEAR(*rig.app->libraryStore().entry(entry.id)->audiobookPosition, 0.5, 0.05);

    // With the file gone, a toast takes the place of a third window, and the player already open
    // is left alone.
    QFile::remove(*entry.audiobookPath);
    rig.app->openAudiobook(entry.id);
    EXPECT_EQ(
        rig.toast(),
        QStringLiteral(
            u"The audiobook file for “\u2068Listen\u2069” is missing. Try converting it again."));
    EXPECT_EQ(rig.app->audiobookPlayers().size(), 1);
}

TEST_F(CoordinatorAudiobooks, StarringMakesTheCoverOnceUnderTheEntryID) {
    Rig rig;
    const LibraryEntry entry = bookWithAudio(rig, QStringLiteral("Starry"));
    rig.app->toggleStar(entry.id);
    // The cover is made after toggleStar has returned, so the path is waited for.
    ASSERT_TRUE(
        waitUntil([&] { return rig.app->libraryStore().entry(entry.id)->coverPath.has_value(); }));
    const QString cover = *rig.app->libraryStore().entry(entry.id)->coverPath;
    EXPECT_EQ(QFileInfo(cover).fileName(),
              entry.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
    const QDir covers = QFileInfo(cover).dir();
    // Two more toggles bring the star back to where the first one left it. The folder must still
    // hold one file, so starring again adds no second cover.
    rig.app->toggleStar(entry.id);
    rig.app->toggleStar(entry.id);
    EXPECT_EQ(covers.entryList(QDir::Files).size(), 1);
}

TEST_F(CoordinatorAudiobooks, TheTryItCardReadsTheGreetingAndASavedReadingIsShown) {
    Rig rig;
    rig.app->readGreeting();
    ASSERT_TRUE(waitUntil([&] { return !rig.voice->spoken.isEmpty(); }));
    EXPECT_EQ(rig.spokenText(), QStringLiteral("Hi, I'm ZetoReader. Select text in any app, or "
                                               "press a key, and I'll read it to you."));
    // Ends the spoken greeting, which leaves a completed reading for the tray's export to save.
    rig.voice->finish();

    ASSERT_TRUE(QDir().mkpath(rig.app->supportFolder()));
    const QString destination = rig.app->supportFolder() + QStringLiteral("/Reading.mp3");
    // Arranged before the export is asked for, because the save panel is answered during that
    // call.
    answerSavePanel(destination);
    rig.app->tray().onExportAudio();
    ASSERT_TRUE(rig.app->isExportingAudio());
    ASSERT_TRUE(waitUntil([&] { return !rig.app->isExportingAudio(); }, 60000));
    EXPECT_GT(QFileInfo(destination).size(), 1000);
    // A finished export is shown in the file manager exactly once, with the path chosen in the
    // panel.
    EXPECT_EQ(rig.revealer->revealed, QStringList{destination});
    EXPECT_EQ(rig.toast(), QStringLiteral(u"Saved audio to “\u2068Reading.mp3\u2069”"));
    const auto exported = rig.eventsNamed(QStringLiteral("audio_exported"));
    ASSERT_EQ(exported.size(), 1);
    EXPECT_EQ(exported[0].value(QStringLiteral("engine")), QStringLiteral("apple"));
}

// The home screen's "Open Privacy Settings" lands on the page that holds the history switch.
TEST_F(CoordinatorAudiobooks, TheHistorySettingsActionOpensAboutAndPrivacy) {
    Rig rig;
    rig.app->showHistorySettings();  // no main window yet: nothing to do
    EXPECT_EQ(rig.app->mainWindow(), nullptr);

    rig.app->openHomeWindow();
    ASSERT_NE(rig.app->mainWindow(), nullptr);
    const MainWindowContent& content = rig.app->mainWindow()->content();
    ASSERT_TRUE(content.home && content.home->actions().showHistorySettings);
    // Called through the home screen's own actions, so the wiring from the button to the
    // coordinator is tested along with the navigation.
    content.home->actions().showHistorySettings();
    EXPECT_EQ(content.navigation->destination(), MainDestination::settings);
    EXPECT_EQ(content.navigation->settingsSection(), SettingsSection::about);
    EXPECT_TRUE(rig.app->mainWindow()->window()->isVisible());
}

namespace {

// What the application's destructor does after `main` returns: wait for the global pool. Returns
// how long that took once the coordinator went, as at quit.
qint64 quitAndWaitForThePool(std::unique_ptr<Rig>& rig) {
    // Takes the caller's pointer by reference because the rig has to be destroyed here, between
    // the quit and the wait. Callers copy the paths they need beforehand, as `rig` is null
    // afterwards.
    rig->app->prepareForTermination();
    rig.reset();
    QElapsedTimer clock;
    // Started after the coordinator is gone, so only work still running in the pool is measured,
    // not the teardown itself.
    clock.start();
    QThreadPool::globalInstance()->waitForDone();
    return clock.elapsed();
}

// Alternating English and Hebrew sentences: many runs, seconds of speech to render.
QString longBilingualText() {
    // Each of the 80 rounds adds one English sentence three times and then one Hebrew sentence
    // three times: 480 sentences in 160 stretches of alternating language.
    QString text;
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("Sentence %1 is long enough to keep the voice busy for a while. ")
                    .arg(i)
                    .repeated(3) +
                QStringLiteral(u"זה משפט בעברית שמעסיק את הקול עוד זמן מה. ").repeated(3);
    return text;
}

}  // namespace

TEST_F(CoordinatorAudiobooks, AQuitDuringAConversionEndsItPromptlyAndLeavesNoFile) {
    auto rig = std::make_unique<Rig>();
    QStringList sections;
    // Forty sections of twelve sentences each, enough for the render to be caught in the middle.
    for (int i = 0; i < 40; ++i)
        sections << QStringLiteral("Section %1 is long enough to keep the voice busy for a while. ")
                        .arg(i)
                        .repeated(12);
    const QString folder = QFileInfo(rig->app->libraryStore().fileURL()).absolutePath();
    const QString audiobooks = rig->app->supportFolder() + QStringLiteral("/Audiobooks");
    // The sections are passed in directly, so long.epub is never created; its path only identifies
    // the book.
    rig->app->convertToAudiobook(QStringLiteral("Long Book"), sections, std::nullopt,
                                 QUrl::fromLocalFile(folder + QStringLiteral("/long.epub")));
    ASSERT_TRUE(rig->app->isExportingAudio());
    // Quit mid-render: some sections are already in the partial MP3.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<LibraryBook> books = rig->app->libraryShelf().model()->books();
            return !books.isEmpty() && books.first().status.fraction > 0.05;
        },
        30000));
    // Without this check the test could pass emptily: a folder that never held a partial file
    // would also be empty after the quit.
    ASSERT_FALSE(QDir(audiobooks).entryList(QDir::Files).isEmpty());

    EXPECT_LT(quitAndWaitForThePool(rig), 1000) << "the conversion ran on after the quit";
    // No file of any kind may remain, whether a partial MP3, a finished one or a chapter sidecar.
    EXPECT_EQ(QDir(audiobooks).entryList(QDir::Files), QStringList());
}

TEST_F(CoordinatorAudiobooks, AQuitDuringAnMP3ExportEndsItPromptlyAndLeavesNoFile) {
    auto rig = std::make_unique<Rig>();
    rig->select(longBilingualText(), false);
    // The export works on something that was read, so the text is first spoken by the test voice
    // and brought to its end.
    rig->app->readSelection();
    ASSERT_TRUE(waitUntil([&] { return !rig->voice->spoken.isEmpty(); }));
    rig->voice->finish();
    const QString destination = rig->app->supportFolder() + QStringLiteral("/heard.mp3");
    answerSavePanel(destination);
    rig->app->tray().onExportAudio();
    // The quit follows as soon as the export has begun, without waiting for progress as the
    // conversion test does.
    ASSERT_TRUE(rig->app->isExportingAudio());

    EXPECT_LT(quitAndWaitForThePool(rig), 1000) << "the export ran on after the quit";
    EXPECT_FALSE(QFileInfo::exists(destination));
}
