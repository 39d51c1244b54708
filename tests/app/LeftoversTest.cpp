// What runs that were killed left behind is removed at the next start, and nothing else is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/Leftovers.h"
#include "platform/paths/AppPaths.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(Leftovers, TheTemporaryCopiesOfAKilledSaveGoAndNothingElse) {
    const QString root = test::privateRoot() + QStringLiteral("/leftovers");
    QDir(root).removeRecursively();
    const QString data = root + QStringLiteral("/data");
    const QString settings = root + QStringLiteral("/config/ZetoReader.ini");
    const QStringList gone{data + "/library.json.aB3xY9", data + "/reading-history.json.Q1w2E3",
                           data + "/telemetry.json.zzzzzz", settings + ".Kk0000"};
    const QStringList kept{data + "/library.json",       data + "/library.json.bak",
                           data + "/library.json.aB3xY", data + "/library.unreadable.json",
                           data + "/notes.json.aB3xY9",  settings};
    for (const QString& path : gone + kept) touch(path);
    // The private folders of earlier runs: one whose run is over, one whose run goes on (its lock
    // is held), and one of some other making (no lock at all).
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(root));
    const QString over = root + QStringLiteral("/zetoreader-over01");
    const QString running = root + QStringLiteral("/zetoreader-runs01");
    const QString other = root + QStringLiteral("/zetoreader-other1");
    for (const QString& folder : {over, running}) touch(folder + QStringLiteral("/.lock"));
    touch(other + QStringLiteral("/chapter.wav"));
    const int held = ::open(QFile::encodeName(running + QStringLiteral("/.lock")).constData(),
                            O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    EXPECT_EQ(removeLeftoversOfEarlierRuns(data, settings), gone.size() + 1);
    for (const QString& path : gone) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(over));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(other));
    ::close(held);
    qputenv("TMPDIR", temp);
}

// A killed conversion's half-written MP3 and the audiobook a later conversion replaced go at the
// next start; every audiobook a row names stays, with its chapters.
TEST(Leftovers, AudiobooksNoRowNamesGoAndTheOthersStay) {
    const QString folder = test::privateRoot() + QStringLiteral("/leftover-audiobooks");
    QDir(folder).removeRecursively();
    const QStringList named{folder + "/Kept.mp3", folder + "/Kept (2).mp3"};
    const QStringList kept{folder + "/Kept.mp3", folder + "/Kept.chapters.json",
                           folder + "/Kept (2).mp3", folder + "/notes.txt"};
    const QStringList gone{folder + "/Mid Book.mp3", folder + "/Old.mp3",
                           folder + "/Old.chapters.json"};
    for (const QString& path : kept + gone) touch(path);
    EXPECT_EQ(removeUnnamedAudiobooks(folder, named), gone.size());
    for (const QString& path : gone) EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept) EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST(Leftovers, ThisRunsOwnFolderIsLockedForAsLongAsItRuns) {
    const QString mine = paths::temporaryFolder();
    const int fd =
        ::open(QFile::encodeName(mine + QStringLiteral(".lock")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    paths::removeAbandonedTemporaryFolders();
    EXPECT_TRUE(QFileInfo(mine).isDir());
}

}  // namespace
