// Every file the application keeps, saved on a disk with no room left: the save is reported as
// failed (where the store reports), the file saved before stays byte for byte, and no temporary
// copy is left beside it. Small saves matter most: a buffered write under 16 KB used to be
// reported as done, and its rename left an empty or cut file in place of the old one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>

#include "audiobooks/AudioFileError.h"
#include "audiobooks/AudiobookChapter.h"
#include "history/ReadingHistoryStore.h"
#include "library/DocumentCovers.h"
#include "library/LibraryStore.h"
#include "platform/defaults/Defaults.h"
#include "support/TestEnvironment.h"
#include "telemetry/TelemetryQueue.h"

using namespace zeto;

namespace {

// A tmpfs of its own, mounted for the test and taken away after (the tests run as root).
class SmallDisk {
public:
    // A constructor cannot use ASSERT, which returns from a void function, so a failed mount is
    // kept in error_ and each test checks error() before it uses the disk.
    SmallDisk() {
        path_ = test::privateRoot() + QStringLiteral("/small-disk-") +
                QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(path_);
        // 512k is 128 blocks of 4096 bytes: room for a first save of any store here, yet quick to
        // fill.
        if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0,
                    "size=512k,mode=0700") != 0)
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Unmounting comes first, since a mount point cannot be removed; MNT_DETACH lets it go through
    // even if a file is still open. After a failed mount only the plain directory is left to
    // remove.
    ~SmallDisk() {
        if (error_.isEmpty())
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        QDir(path_).removeRecursively();
    }
    const QString& error() const { return error_; }
    // An empty name gives the disk's directory with a trailing slash, which is how the cover store
    // gets its folder.
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // Takes every block that is left.
    void fill() const {
        QFile filler(file(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Unbuffered, so each write meets the disk at once and the first one that comes up short
        // or fails ends the loop.
        while (filler.write(block) == block.size()) {
        }
    }
    // Hidden files are listed too, so a temporary copy with a leading dot would also be seen.
    QStringList names() const {
        return QDir(path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    QString path_;
    QString error_;
};

// The letter takes one byte in UTF-8 and needs no escape in JSON, so the length asked for is the
// length added to a file.
QString text(qsizetype bytes) {
    return QString(bytes, QLatin1Char('w'));
}

// Each call makes a new id, so rows appended one after another stay distinct; only the title's
// length sets the size.
LibraryEntry libraryRow(qsizetype titleBytes) {
    LibraryEntry row;
    row.id = QUuid::createUuid();
    row.title = text(titleBytes);
    row.path = QStringLiteral("/documents/book.pdf");
    row.fingerprint = DocumentFingerprint{1, QStringLiteral("0")};
    row.lastOpened = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    row.isStarred = true;
    return row;
}

ReadingHistoryStore::File historyFile(qsizetype snippetBytes) {
    ReadingHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.startedAt = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    entry.characterCount = 40;
    // The damaged-row test looks for this very value in the written file, as "wordCount":8.
    entry.wordCount = 8;
    entry.engine = QStringLiteral("espeak");
    entry.snippet = text(snippetBytes);
    entry.rereadText = QStringLiteral("short");
    ReadingHistoryStore::File file;
    file.entries = {entry};
    return file;
}

TelemetryEvent telemetryEvent(qsizetype propertyBytes) {
    TelemetryEvent event;
    event.id = newTelemetryID();
    event.name = QStringLiteral("settings_changed");
    event.timestamp = 1'800'000'000;
    event.properties = {{QStringLiteral("setting"), text(propertyBytes)}};
    return event;
}

// A cover of noise, which PNG cannot squeeze: about four bytes a pixel.
QImage noiseCover(qsizetype bytes) {
    // For 1024 bytes: 1024 / 4 is 256 pixels, so a side of 16. The fixed seed below gives the same
    // picture for the same size on each run.
    const int side = std::max(2, int(std::sqrt(double(bytes) / 4.0)));
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, random.generate());
    return image;
}

QList<AudiobookChapter> chapters(qsizetype bytes) {
    QList<AudiobookChapter> list;
    // The encoded list is measured again before each append, so the result is the shortest list
    // that reaches `bytes`.
    for (int i = 0; AudiobookChapter::encodeList(list).size() < bytes; ++i)
        list.append({i, i * 61.25});
    return list;
}

// One store: its file's name, and a save of about `bytes` bytes. The save's answer: whether it
// reported a failure, or none for a store that does not report one.
struct Store {
    const char* name;
    // Must be the name that `save` writes to, since the test reads the old and the new contents
    // through it.
    QString file;
    std::function<std::optional<bool>(const SmallDisk&, qsizetype bytes)> save;
};

QList<Store> stores() {
    return {
        {"library", QStringLiteral("library.json"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             LibraryStore store(disk.file(QStringLiteral("library.json")));
             bool told = false;
             // Set before save(), because the callback is this store's only sign of failure here
             // and `told` is read as soon as save() returns.
             store.onSaveFailed = [&told](const QString&) { told = true; };
             store.entries = {libraryRow(bytes)};
             store.save();
             return told;
         }},
        {"history", QStringLiteral("reading-history.json"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             return !ReadingHistoryStore::write(historyFile(bytes),
                                                disk.file(QStringLiteral("reading-history.json")));
         }},
        {"telemetry", QStringLiteral("telemetry.json"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             TelemetryQueue queue(disk.file(QStringLiteral("telemetry.json")));
             queue.mutate(
                 [bytes](TelemetrySpool& spool) { spool.appendEvents({telemetryEvent(bytes)}); });
             // The test reads the file right after this returns, so the queue's writes are waited
             // for first. With no report to give, this store is judged by its file and the
             // directory alone.
             queue.writes().sync();
             return std::nullopt;
         }},
        {"cover", QStringLiteral("cover.png"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             return !writeCoverFile(noiseCover(bytes), disk.file(QString()),
                                    QStringLiteral("cover"));
         }},
        {"chapters", QStringLiteral("book.chapters.json"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             try {
                 // The audio file itself is never made: its path only serves to name the sidecar,
                 // book.mp3 giving book.chapters.json.
                 writeChapterSidecar(chapters(bytes), disk.file(QStringLiteral("book.mp3")));
                 return false;
             } catch (const AudioFileError&) {
                 return true;
             }
         }},
        {"settings", QStringLiteral("ZetoReader.ini"),
         [](const SmallDisk& disk, qsizetype bytes) -> std::optional<bool> {
             const std::unique_ptr<Defaults> defaults =
                 makeSuiteDefaults(disk.file(QStringLiteral("ZetoReader.ini")));
             defaults->setValue(QStringLiteral("fontName"), text(bytes));
             return !defaults->sync();
         }},
    };
}

// A missing file gets a marker of its own, so it cannot pass for an empty one when contents are
// compared.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(StoresOnAFullDisk, NoSaveIsReportedDoneAndTheOldFileStaysWhole) {
    for (const Store& store : stores()) {
        // Sizes of 1024, 15360 and 20480 bytes: two below a 16384-byte buffer and one above it.
        // Each gets a new disk, as the one before is left full.
        for (const qsizetype bytes :
             {qsizetype(1) << 10, qsizetype(15) << 10, qsizetype(20) << 10}) {
            SCOPED_TRACE(std::string(store.name) + " at " + std::to_string(bytes) + " bytes");
            const SmallDisk disk;
            ASSERT_TRUE(disk.error().isEmpty()) << "mount: " << disk.error().toStdString();
            const std::optional<bool> first = store.save(disk, 200);
            // A store that does not report counts as not failed here; the size check below then
            // shows that its file was written.
            ASSERT_FALSE(first.value_or(false)) << "the first save, on an empty disk, failed";
            const QByteArray before = contents(disk.file(store.file));
            ASSERT_GT(before.size(), 0);
            // Listed after the first save and before the filler, so whatever a store normally
            // keeps beside its file is expected, and only additions or losses fail.
            const QStringList names = disk.names();
            disk.fill();

            const std::optional<bool> failed = store.save(disk, bytes);

            if (failed) {
                EXPECT_TRUE(*failed) << "the save was reported done";
            }
            EXPECT_EQ(contents(disk.file(store.file)), before) << "the old file was replaced";
            QStringList expected = names + QStringList{QStringLiteral("filler")};
            // names() comes back sorted by name, so the list with the filler added must be sorted
            // to match.
            expected.sort();
            EXPECT_EQ(disk.names(), expected) << "something was left beside it";
        }
    }
}

TEST(StoresOnAFullDisk, TheLibraryTellsTheDiskIsFullOnce) {
    const SmallDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << "mount: " << disk.error().toStdString();
    LibraryStore store(disk.file(QStringLiteral("library.json")));
    store.entries = {libraryRow(100)};
    store.save();
    disk.fill();
    QStringList told;
    store.onSaveFailed = [&told](const QString& error) { told << error; };
    // Every save has one more row than the last, from two up to four, so each has something new to
    // write; still only the first failure is told.
    for (int i = 0; i < 3; ++i) {
        store.entries.append(libraryRow(100));
        store.save();
    }
    EXPECT_EQ(told, QStringList{QStringLiteral("the disk is full")});
}

// Without room for the copy that keeps a damaged row, the history is not written over at all: the
// next write would have dropped that row for good.
TEST(StoresOnAFullDisk, AHistoryRowThatCannotBeReadNorCopiedIsNeverSavedOver) {
    const SmallDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << "mount: " << disk.error().toStdString();
    const QString path = disk.file(QStringLiteral("reading-history.json"));
    ReadingHistoryStore::File file = historyFile(6000);
    file.entries.append(historyFile(6000).entries);
    ASSERT_TRUE(ReadingHistoryStore::write(file, path));
    QByteArray damaged = contents(path);
    // Finds the first of the two rows, so one row is damaged and the other stays readable. The 13
    // bytes replaced are the key, the colon and the 8; the number becomes a string and the file is
    // still valid JSON.
    const qsizetype at = damaged.indexOf("\"wordCount\":8");
    ASSERT_GE(at, 0);
    damaged.replace(at, 13, "\"wordCount\":\"8\"");
    {
        // The inner scope closes the file, which flushes its buffer, before fill() takes the
        // remaining blocks.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(damaged), damaged.size());
    }
    disk.fill();

    ReadingHistoryStore store(path, QTimeZone::systemTimeZone(), 0.01);
    EXPECT_EQ(store.loadReport().kind, ReadingHistoryStore::LoadReport::Kind::unopenable);
    EXPECT_TRUE(ReadingHistoryStore::setAsideCopies(path).isEmpty());
    // With room on the disk again, a write could succeed, so the unchanged file below shows the
    // store itself holding back.
    ASSERT_TRUE(QFile::remove(disk.file(QStringLiteral("filler"))));
    store.record(historyFile(10).entries.first(), true);
    // Waits for any pending write, so that one made late could not slip past the comparison.
    store.flushAndWait();
    EXPECT_EQ(contents(path), damaged);
}

}  // namespace
