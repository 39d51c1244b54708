/*
 * Runs AudiobookConversion against a library file in a temporary folder, with render and cover
 * functions supplied by the fixture, and checks what reaches the signals, the shelf, the store and
 * the chapter sidecar. The render works on its own thread, reports progress and then waits, so a
 * test can look at the pending book before it sets `released` or cancels. `ending` picks the
 * outcome and is set before start(). Signals land in the fixture's lists, and waitUntil gives them
 * time to arrive.
 */
#include "audiobooks/AudiobookConversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <stdexcept>

#include "library/LibraryModel.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "speech/CancellationError.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

using test::waitUntil;

// The conversion over a library file of its own, with a render that speaks nothing: it reports
// the progress it is given, then waits for the test to let it end, the way it was told to.
class AudiobookConversionFlow : public ::testing::Test {
protected:
    // chapters returns a result once released but gives up on a cancel; error also waits for the
    // release and then throws; cancelledLate ignores the cancel flag, so the render still returns
    // chapters after it was cancelled.
    enum class Ending { chapters, error, cancelledLate };

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<LibraryStore>(folder.filePath(QStringLiteral("library.json")));
        // Reads the entries through the store pointer at call time, so the store has to exist
        // before the shelf first asks for them.
        shelf = std::make_unique<LibraryShelf>(&model, [this] { return store->shelfEntries(); });
        source = folder.filePath(QStringLiteral("Book.txt"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("The first part. The second part.");
        conversion = std::make_unique<AudiobookConversion>(
            *store, [this]() -> LibraryShelf& { return *shelf; },
            folder.filePath(QStringLiteral("Covers")),
            [this](const AudiobookConversion::Request&, const AudioProgress& progress,
                   const CancelFlag& cancel) {
                // 0.25 and 0.251 both fall in whole percent 25, so the second must be swallowed
                // and the listener told 0.25 and 0.5.
                for (double fraction : {0.25, 0.251, 0.5}) progress(fraction);
                // The cancel flag is looked at inside this loop alone. If `released` is already
                // true, the loop is skipped and the render ends without checking it.
                while (!released.load())
                    if (cancel.isCancelled() && ending != Ending::cancelledLate)
                        throw CancellationError();
                    else
                        QThread::msleep(1);
                // Checked after the wait, so the pending book can be observed before the failure.
                // The exception's text is what the failed signal must carry.
                if (ending == Ending::error)
                    throw std::runtime_error("the disk is full");
                // One chapter for each of the two parts in request(); the sidecar must read back
                // these same pairs.
                return QList<AudiobookChapter>{{0, 0.0}, {1, 4.5}};
            },
            [](const QString&, const QString&) {
                // A real image, since the first test loads the saved cover file and expects it to
                // decode.
                QImage cover(40, 60, QImage::Format_RGB32);
                cover.fill(Qt::darkBlue);
                return cover;
            });
        // Without a context object the lambdas run directly in the emitting thread. The lists they
        // fill have no lock, so the signals must come from the test's own thread.
        QObject::connect(conversion.get(), &AudiobookConversion::progress,
                         [this](double fraction) { progress.append(fraction); });
        QObject::connect(conversion.get(), &AudiobookConversion::finished,
                         [this](const QUuid& entry, const QString& destination, TTSEngineKind kind,
                                qint64 characters) {
                             finished.append({entry, destination, kind, characters});
                         });
        QObject::connect(conversion.get(), &AudiobookConversion::failed,
                         [this](const QString& message) { failures.append(message); });
    }
    // Also runs after a failed ASSERT in a test, when the render may still be waiting. The render
    // reads `released` and `ending`, which are declared after `conversion` and so are destroyed
    // before it; it has to be over by then.
    void TearDown() override {
        released.store(true);
        waitUntil([&] { return !conversion->isRunning(); }, 10000);
    }

    // Builds equal values on each call, so a test can start with one request and take the expected
    // destination from another.
    AudiobookConversion::Request request() const {
        return {QStringLiteral("A Book"),
                {QStringLiteral("The first part."), QStringLiteral("The second part.")},
                std::nullopt,
                source,
                folder.filePath(QStringLiteral("A Book.mp3")),
                AppSettings::defaults(),
                TTSEngineKind::cloudMedium,
                nullptr};
    }
    QList<LibraryBook> converting() const {
        QList<LibraryBook> rows;
        for (const LibraryBook& book : model.books())
            if (!book.status.isReady())
                rows.append(book);
        return rows;
    }
    // Half is the last progress the render reports, so once this holds the earlier reports are in
    // as well. Comparing exactly works because 0.5 has an exact binary form. A second pending row
    // makes it false.
    bool pendingAtHalf() const {
        const QList<LibraryBook> rows = converting();
        return rows.size() == 1 && rows.first().status.fraction == 0.5;
    }

    struct Finished {
        QUuid entry;
        QString destination;
        TTSEngineKind kind;
        qint64 characters;
    };

    QTemporaryDir folder;
    LibraryModel model;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<LibraryShelf> shelf;
    QString source;
    std::unique_ptr<AudiobookConversion> conversion;
    // Atomic because the test's thread writes these two while the render's thread reads them.
    std::atomic<bool> released{false};
    std::atomic<Ending> ending{Ending::chapters};
    QList<double> progress;
    QList<Finished> finished;
    QStringList failures;
};

TEST_F(AudiobookConversionFlow, ThePendingBookShowsItsProgressThenTheBookJoinsItsEntry) {
    ASSERT_TRUE(conversion->start(request()));
    EXPECT_TRUE(conversion->isRunning());
    ASSERT_TRUE(waitUntil([&] { return pendingAtHalf(); }, 10000));
    EXPECT_EQ(converting().first().title, QStringLiteral("A Book"));
    EXPECT_EQ(progress, (QList<double>{0.25, 0.5})) << "one report per whole percent";
    EXPECT_FALSE(conversion->start(request())) << "a second conversion while one runs";

    released.store(true);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_FALSE(conversion->isRunning());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(converting().isEmpty()) << "the pending book leaves the shelf";
    ASSERT_EQ(finished.size(), 1);
    const Finished& done = finished.first();
    EXPECT_EQ(done.destination, request().destination);
    EXPECT_EQ(done.kind, TTSEngineKind::cloudMedium);
    // The count is that of the parts joined by a blank line: 15 + 2 + 16 = 33.
    EXPECT_EQ(done.characters, QStringLiteral("The first part.\n\nThe second part.").size());
    const std::optional<LibraryEntry> entry = store->entry(source);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, done.entry);
    EXPECT_EQ(entry->audiobookPath, request().destination);
    ASSERT_TRUE(entry->coverPath);
    EXPECT_TRUE(QFileInfo(*entry->coverPath).absolutePath().endsWith(QStringLiteral("/Covers")));
    EXPECT_FALSE(QImage(*entry->coverPath).isNull());
    EXPECT_TRUE(QFileInfo::exists(chapterSidecarPath(request().destination)));
    EXPECT_EQ(readChapterSidecar(request().destination),
              (QList<AudiobookChapter>{{0, 0.0}, {1, 4.5}}));
    // Saved, not only held: a store read anew from the file has it.
    EXPECT_EQ(LibraryStore(folder.filePath(QStringLiteral("library.json")))
                  .entry(source)
                  .value_or(LibraryEntry{})
                  .audiobookPath,
              request().destination);
}

TEST_F(AudiobookConversionFlow, AFailedRenderKeepsNothingAndTheNextOneMayStart) {
    ending.store(Ending::error);
    ASSERT_TRUE(conversion->start(request()));
    ASSERT_TRUE(waitUntil([&] { return pendingAtHalf(); }, 10000));
    released.store(true);
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }, 10000));
    EXPECT_EQ(failures, QStringList{QStringLiteral("the disk is full")});
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(conversion->isRunning());
    EXPECT_TRUE(converting().isEmpty());
    EXPECT_FALSE(store->entry(source)) << "no entry for a book that was not made";
    EXPECT_FALSE(QFileInfo::exists(chapterSidecarPath(request().destination)));

    // `released` is still true from the failed run, so this render passes its wait at once and
    // only the ending needs changing.
    ending.store(Ending::chapters);
    ASSERT_TRUE(conversion->start(request()));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 10000));
}

TEST_F(AudiobookConversionFlow, ACancelEndsTheRenderAndNothingIsToldOrKept) {
    // The render gives up at its next step, or it had just finished when the cancel came.
    for (Ending way : {Ending::chapters, Ending::cancelledLate}) {
        SCOPED_TRACE(way == Ending::chapters ? "gives up" : "finished anyway");
        ending.store(way);
        released.store(false);
        ASSERT_TRUE(conversion->start(request()));
        ASSERT_TRUE(waitUntil([&] { return pendingAtHalf(); }, 10000));
        // With Ending::chapters this alone ends the render: its wait loop sees the flag and throws
        // CancellationError.
        conversion->cancel();
        // This render ignores the flag and would wait on. Releasing it after the cancel makes its
        // chapters arrive late, and the conversion must drop them.
        if (way == Ending::cancelledLate)
            released.store(true);
        ASSERT_TRUE(waitUntil([&] { return !conversion->isRunning(); }, 10000));
        // The render thread's posts came in before its end did.
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_FALSE(store->entry(source));
        EXPECT_FALSE(QFileInfo::exists(chapterSidecarPath(request().destination)));
        EXPECT_TRUE(converting().isEmpty());
    }
}

}  // namespace
}  // namespace zeto
