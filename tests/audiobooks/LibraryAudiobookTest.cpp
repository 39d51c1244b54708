/*
 * Checks audiobooks against independent measurements and against the library file on disk. The
 * first test converts the opening sections of a real EPUB, has ffprobe read the frames of the book
 * and of each section rendered alone, and compares the chapter starts with both. The second opens
 * a player from the library, moves it, closes it and opens it again at the saved place. Positions
 * travel from the player through `onPositionChanged` to the store, and from its file back into the
 * next player.
 */
#include "audiobooks/AudiobookPlayerWindowController.h"
#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioFixtures.h"
#include "library/LibraryStore.h"
#include "library/import/DocumentImporter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <QUrl>
#include <algorithm>
#include <cmath>

namespace zeto {
namespace {

const QString liveManual = QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub");

// Audio frames of an MP3 as ffprobe counts them, header frames not among them.
qint64 countedFrames(const QString& path) {
    // Counts packets by reading the whole stream instead of trusting the header. The output
    // options strip section names and keys, so that only the bare number is left to parse. A
    // failed run gives -1, which the caller's check for more than 0 turns into a failure.
    const test::ToolRun run = test::runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
         QStringLiteral("-select_streams"), QStringLiteral("a:0"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"),
         QStringLiteral("default=nw=1:nk=1"), path});
    return run.status == 0 ? run.output.trimmed().toLongLong() : -1;
}

// The time of every audio frame in a file, as ffprobe reads them.
QList<double> frameTimes(const QString& path) {
    const test::ToolRun run = test::runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    QList<double> times;
    // Takes the first field only, since a line may carry further commas after the time.
    for (const QString& line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        times.append(line.section(QLatin1Char(','), 0, 0).toDouble());
    return times;
}

TEST(LibraryAudiobook, AnEpubsFirstSectionsBecomeABookWithChaptersAtTheirFrames) {
    // The manual has to be installed: without it the test fails and is not skipped.
    ASSERT_TRUE(QFile::exists(liveManual));
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(liveManual));
    ASSERT_TRUE(document.chapterStartSections().has_value());
    const QStringList sections = document.sections().mid(0, 5);
    ASSERT_EQ(sections.size(), 5);
    QList<int> starts;
    // Starts past the fifth section are dropped, because a start outside the list makes no chapter
    // and the counts compared below would differ.
    for (const int start : *document.chapterStartSections())
        if (start < sections.size())
            starts.append(start);
    // With a single start at the first section, nothing would be tested but a time of 0.
    ASSERT_GE(starts.size(), 2);

    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("Live Manual.mp3"));
    const AppSettings settings = AppSettings::defaults();
    const QList<AudiobookChapter> chapters =
        renderAudiobook(sections, starts, settings, nullptr, book, {});
    writeChapterSidecar(chapters, book);
    ASSERT_EQ(chapters.size(), starts.size());
    EXPECT_EQ(test::mp3valProblems(book), QString());

    // Each section on its own, counted by ffprobe: a chapter starts after the frames before it.
    QList<double> sectionStart = {0.0};
    for (int i = 0; i < sections.size(); ++i) {
        const QString alone = folder.filePath(QStringLiteral("section-%1.mp3").arg(i));
        renderOnDeviceChapter(sections[i], settings, alone);
        const qint64 frames = countedFrames(alone);
        ASSERT_GT(frames, 0);
        // A frame has 576 samples at 22050 Hz, about 0.0261 s, so a section of 100 frames moves
        // the next start by about 2.61 s.
        sectionStart.append(sectionStart.last() + double(frames) * 576.0 / 22050.0);
    }
    // Every chapter starts on a frame of the book, the first frame of its section: after the
    // sections before it (espeak-ng's speech of a text can differ by a frame from run to run).
    const QList<double> frames = frameTimes(book);
    ASSERT_FALSE(frames.isEmpty());
    for (const AudiobookChapter& chapter : chapters) {
        SCOPED_TRACE(chapter.sectionIndex);
        EXPECT_TRUE(starts.contains(chapter.sectionIndex));
        // Finds the frame closest to the chapter's start. The 1 ms allowed below is far less than
        // a frame's 26 ms, so a start between two frames fails.
        const auto nearest =
            std::min_element(frames.begin(), frames.end(), [&](double a, double b) {
                return std::abs(a - chapter.startSeconds) < std::abs(b - chapter.startSeconds);
            });
        EXPECT_NEAR(*nearest, chapter.startSeconds, 0.001);
        // Two frames, about 0.052 s, are allowed here, as this compares separate runs of the
        // voice.
        EXPECT_NEAR(chapter.startSeconds, sectionStart[chapter.sectionIndex], 2 * 576.0 / 22050.0);
    }
    EXPECT_NEAR(test::ffprobeSeconds(book), sectionStart.last(), 0.1);
    EXPECT_EQ(readChapterSidecar(book), chapters);
}

TEST(LibraryAudiobook, ThePlayerRemembersItsPositionInTheLibrary) {
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("Tones.mp3"));
    // A tone of 60 s, so that the seek to 42 s lies well inside the book.
    ASSERT_TRUE(test::writeFile(book, test::lameTone(folder.path(), 22050, 60.0, 330)));
    const ImportedDocument document(QStringLiteral("Tones"), {QStringLiteral("A section.")});
    const QString libraryFile = folder.filePath(QStringLiteral("library.json"));
    LibraryStore store(libraryFile);
    const LibraryEntry entry = store.recordOpen(
        document, folder.filePath(QStringLiteral("Tones.txt")), LibraryStore::ResumePoint{});
    store.setAudiobook(entry.id, book);

    const auto openFromLibrary = [&] {
        // The file on disk decides whether there is anything to resume. The position itself comes
        // from the store, and 0 is used when none has been kept yet.
        const double start =
            LibraryStore::load(libraryFile).isEmpty()
                ? 0
                : store.entry(entry.id).value_or(entry).audiobookPosition.value_or(0);
        auto controller = AudiobookPlayerWindowController::open(
            QStringLiteral("Tones"), QImage(), book, 1.0f, start, AudioOutputKind::clockedNull);
        // Set once the controller is open, so the store hears of changes from then on. The store
        // is held by reference and must outlive each controller; the id is copied.
        controller->onPositionChanged = [&store, id = entry.id](double seconds) {
            store.setAudiobookPosition(id, seconds);
        };
        return controller;
    };
    {
        // The block destroys the player before the library file is read, so the position has to be
        // saved by the close or earlier.
        auto player = openFromLibrary();
        EXPECT_NEAR(player->model()->currentTime(), 0, 1e-9);
        player->seek(42);
        player->window()->close();
    }
    // Read from the file and not from `store`, which shows that the position reached the disk.
    const QList<LibraryEntry> saved = LibraryStore::load(libraryFile);
    ASSERT_EQ(saved.size(), 1);
    ASSERT_TRUE(saved[0].audiobookPosition.has_value());
    EXPECT_NEAR(*saved[0].audiobookPosition, 42, 0.01);
    // The controller is a temporary that lives to the end of this statement, long enough to read
    // its model.
    EXPECT_NEAR(openFromLibrary()->model()->currentTime(), 42, 0.01);
}

}  // namespace
}  // namespace zeto
