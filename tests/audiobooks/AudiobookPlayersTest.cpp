/*
 * Drives the audiobook players against a real library store and real MP3 files, with the sound
 * going to a null output. The fixture stores one book with audio and one document without, and
 * records each controller that `opened` announces. The tests then check what an open answers,
 * where playback begins, and which position the library holds after a save or a window close. An
 * open that answers `started` may finish later, so the tests wait until `players()` has grown
 * before they use a controller.
 */
#include "audiobooks/AudiobookPlayers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "audiobooks/AudioFixtures.h"
#include "audiobooks/AudiobookPlayerWindowController.h"
#include "library/LibraryStore.h"
#include "library/import/ImportedDocument.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

using test::waitUntil;

// A library file of its own with one converted book (a three-second tone) left at 0.75 s, and a
// document without audio; the players play into the clocked null output.
class AudiobookPlayersFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<LibraryStore>(folder.filePath(QStringLiteral("library.json")));
        book = entryFor(QStringLiteral("Listen"));
        audio = folder.filePath(QStringLiteral("Listen.mp3"));
        ASSERT_TRUE(test::writeFile(audio, test::lameTone(folder.path(), 22050, 3.0, 330)));
        store->setAudiobook(book, audio);
        store->setAudiobookPosition(book, 0.75);
        document = entryFor(QStringLiteral("Unconverted"));
        players = std::make_unique<AudiobookPlayers>(*store, AudioOutputKind::clockedNull);
        QObject::connect(players.get(), &AudiobookPlayers::opened,
                         [this](AudiobookPlayerWindowController* player) {
                             opened.append(player);
                             // Or-ed in, so a single window already visible at its signal keeps
                             // the flag true for the rest of the test.
                             shownWhenOpened |= player->window()->isVisible();
                         });
    }

    QUuid entryFor(const QString& title) {
        return store
            ->recordOpen(ImportedDocument(title, {QStringLiteral("Words.")}, std::nullopt),
                         folder.filePath(title + QStringLiteral(".txt")), {})
            .id;
    }
    // Gives -1 when the entry has no position, which fails every comparison with a real place. The
    // entry itself must exist, as the result of `entry` is dereferenced unchecked.
    double kept() const { return store->entry(book)->audiobookPosition.value_or(-1); }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
    QUuid book, document;
    QString audio;
    // Declared after `store` and so destroyed before it: the players are built on that store.
    std::unique_ptr<AudiobookPlayers> players;
    QList<AudiobookPlayerWindowController*> opened;
    bool shownWhenOpened = false;
};

TEST_F(AudiobookPlayersFlow, ABookOpensWhereItWasLeftAndAnythingElseSaysWhyNot) {
    using Opening = AudiobookPlayers::Opening;
    EXPECT_EQ(players->open(QUuid::createUuid(), 1.0f), Opening::noEntry);
    EXPECT_EQ(players->open(document, 1.0f), Opening::notConverted);

    ASSERT_EQ(players->open(book, 1.25f), Opening::started);
    ASSERT_TRUE(waitUntil([&] { return players->players().size() == 1; }, 10000));
    AudiobookPlayerWindowController* player = players->players().first();
    EXPECT_EQ(opened, QList<AudiobookPlayerWindowController*>{player});
    EXPECT_FALSE(shownWhenOpened) << "told before its window shows";
    EXPECT_TRUE(player->window()->isVisible());
    EXPECT_NEAR(player->player()->currentTime(), 0.75, 0.05);

    // The file goes while its player is still open. The next open must be refused without a
    // signal, and the open player must stay.
    QFile::remove(audio);
    EXPECT_EQ(players->open(book, 1.0f), Opening::fileMissing);
    EXPECT_EQ(players->players().size(), 1);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(AudiobookPlayersFlow, EachWindowKeepsItsPlaceWhenSavedAndWhenItCloses) {
    players->open(book, 1.0f);
    ASSERT_TRUE(waitUntil([&] { return players->players().size() == 1; }, 10000));
    AudiobookPlayerWindowController* first = players->players().first();
    // Playing, with the last report at the seek: only the save keeps the place reached since.
    first->seek(1.0);
    first->togglePlay();
    ASSERT_TRUE(waitUntil([&] { return first->player()->currentTime() > 1.6; }, 10000));
    // Playback goes on during the save, so the kept place must lie between this reading and one
    // taken afterwards, with 0.05 s of slack at both ends.
    const double before = first->player()->currentTime();
    players->savePositions();
    EXPECT_GE(kept(), before - 0.05);
    EXPECT_LE(kept(), first->player()->currentTime() + 0.05);
    first->togglePlay();

    // The same book twice is two windows; closing one leaves the other.
    players->open(book, 1.0f);
    ASSERT_TRUE(waitUntil([&] { return players->players().size() == 2; }, 10000));
    AudiobookPlayerWindowController* second = players->players().last();
    // The first window is already past 1.6 s in the same book, so a kept place of 0.5 can only
    // come from closing this second one.
    second->seek(0.5);
    second->window()->close();
    ASSERT_TRUE(waitUntil([&] { return players->players().size() == 1; }));
    EXPECT_EQ(players->players().first(), first);
    EXPECT_NEAR(kept(), 0.5, 0.05);
}

}  // namespace
}  // namespace zeto
