/*
 * Runs a library store against real files and judges it by what is on disk afterwards. A store
 * reads its file when it is constructed and saves as it is changed, so tests build a second store,
 * call the static load or compare bytes to see what was kept. The load report ties the two halves
 * together: it tells whether the file was read, read with rows left out, set aside or not
 * openable, and in the last case later saves must leave the file alone. Three tests start a helper
 * program that saves from another process, to be killed, raced or run as another user. Resume
 * points are computed from a row and the sections alone, without a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include <unistd.h>
#include <csignal>

#include "library/DocumentFixtures.h"
#include "library/LibraryStore.h"

namespace zeto {
namespace {

// Passed where the reader's place does not matter to the test.
const LibraryStore::ResumePoint start{};

ImportedDocument doc(const QString& title, const QStringList& sections) {
    return ImportedDocument(title, sections);
}

// A file that cannot be opened reads as an empty array, so a match with known non-empty bytes also
// proves that the file is there.
QByteArray contents(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class LibraryStoreFile : public ::testing::Test {
protected:
    QString folder = test::scratchFolder(QStringLiteral("store"));
    QString file = folder + QStringLiteral("/library.json");
    // Three sections, so the last valid index is 2; position tests rely on that when they clamp.
    ImportedDocument book =
        doc(QStringLiteral("Book"), {QStringLiteral("alpha alpha"), QStringLiteral("beta beta"),
                                     QStringLiteral("gamma gamma")});
};

TEST_F(LibraryStoreFile, AnUnreadableFileIsSetAsideBeforeTheNextSave) {
    QFile bad(file);
    bad.open(QIODevice::WriteOnly);
    bad.write("{ this is not the library }");
    // Closing flushes the buffered bytes. Without it the store could find an empty file instead of
    // a damaged one.
    bad.close();
    LibraryStore store(file);
    EXPECT_TRUE(store.entries.isEmpty());
    // Loading left the store empty, and this change causes the save that replaces the damaged
    // file. Its old bytes must already be in the copy by then.
    store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), start);
    EXPECT_EQ(contents(folder + QStringLiteral("/library.unreadable.json")),
              QByteArray("{ this is not the library }"));
    // A fresh store reads one row back, so the damaged file has been replaced by a valid one.
    EXPECT_EQ(LibraryStore(file).entries.size(), 1);
}

TEST_F(LibraryStoreFile, OnlyAMissingFileIsAnEmptyLibraryAndNothingElseIsSavedOver) {
    using Kind = LibraryStore::LoadReport::Kind;
    // One complete row in an array. It ends in "]", which a case below cuts off to append more
    // rows.
    const QByteArray oneRow =
        QStringLiteral(
            "[{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/p\",\"fingerprint\":{\"sectionCount\":1,"
            "\"textHash\":\"h\"},\"sectionIndex\":0,\"lastOpened\":0,\"isStarred\":true}]")
            .arg(uuidText(QUuid::createUuid()))
            .toUtf8();
    struct Case {
        // `make` puts something at the path, `kind` and `rows` are what loading it must give.
        const char* what;
        std::function<void(const QString&)> make;
        Kind kind;
        qsizetype rows;
        bool savedOver;  // the first save replaces what was there
    };
    const auto write = [](const QByteArray& bytes) {
        // The bytes are captured by value because some cases pass a temporary, which is gone by
        // the time the case runs.
        return [bytes](const QString& path) {
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
        };
    };
    // A missing file counts as read, with no rows. The mixed file drops the closing bracket of
    // oneRow and adds an object and a bare 7, so one row of three survives. The oversized file is
    // still valid JSON, since only spaces follow the array; its length alone gets it set aside. A
    // plain open of a FIFO for reading waits for a writer, so the store has to turn it away
    // without hanging.
    const Case cases[] = {
        {"no file", [](const QString&) {}, Kind::read, 0, true},
        {"a good file", write(oneRow), Kind::read, 1, true},
        // A damaged row costs that row: the others are read, and the whole file is kept.
        {"one bad row", write("[{\"id\":1}]"), Kind::rowsLeftOut, 0, true},
        {"one bad row among good ones",
         write(oneRow.chopped(1) + ",{\"id\":1,\"isStarred\":\"yes\"},7]"), Kind::rowsLeftOut, 1,
         true},
        {"a file past the size limit", write(oneRow + QByteArray(LibraryStore::maxFileBytes, ' ')),
         Kind::setAside, 0, true},
        {"a folder", [](const QString& path) { QDir().mkpath(path); }, Kind::unopenable, 0, false},
        {"a FIFO", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
         Kind::unopenable, 0, false},
        // Without a copy the old list would be gone with the first save.
        {"an undecodable file whose copy cannot be made",
         [&](const QString& path) {
             write("{ this is not the library }")(path);
             // A folder with something in it sits where the copy should go; unlike an empty one it
             // cannot simply be removed or renamed over.
             QDir().mkpath(
                 QFileInfo(path).dir().filePath(QStringLiteral("library.unreadable.json")) +
                 QStringLiteral("/in-the-way"));
         },
         Kind::unopenable, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString where = test::scratchFolder(QStringLiteral("load")) + "/library.json";
        c.make(where);
        // Taken before the store exists, since constructing it may already move or copy the file.
        const bool wasFolder = QFileInfo(where).isDir();
        const qint64 sizeBefore = QFileInfo(where).size();
        // Read for this kind alone: opening the FIFO here would block the test.
        const QByteArray bytes = c.kind == Kind::rowsLeftOut ? contents(where) : QByteArray();
        LibraryStore store(where);
        EXPECT_EQ(store.loadReport().kind, c.kind);
        EXPECT_EQ(store.entries.size(), c.rows);
        // The path differs from the "/p" of oneRow, so this adds a row instead of renewing the one
        // that was loaded.
        store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), start);
        const QFileInfo after(where);
        // Saved over means a regular file that now loads with one row more than before. isFile
        // comes first so that load is not called on a folder or a FIFO.
        EXPECT_EQ(after.isFile() && LibraryStore::load(where).size() == c.rows + 1, c.savedOver);
        if (!c.savedOver) {  // still what it was
            EXPECT_EQ(after.isDir(), wasFolder);
            // A size can be compared for a folder and a FIFO too, where reading the contents would
            // fail or wait.
            EXPECT_EQ(after.size(), sizeBefore);
        }
        // A file set aside has a fixed copy name. For rows left out the name is taken from the
        // report, because such copies must not share one.
        if (c.kind == Kind::setAside) {
            EXPECT_EQ(store.loadReport().copyPath,
                      QFileInfo(where).dir().filePath(QStringLiteral("library.unreadable.json")));
            EXPECT_TRUE(QFileInfo(store.loadReport().copyPath).isFile());
        }
        if (c.kind == Kind::rowsLeftOut) {
            EXPECT_EQ(contents(store.loadReport().copyPath), bytes);
            // The two cases leave out one and two rows.
            EXPECT_GE(store.loadReport().rowsLeftOut, 1);
        }
    }
}

TEST_F(LibraryStoreFile, EachFileWithRowsLeftOutKeepsACopyOfItsOwn) {
    QStringList copies;
    // Two different damaged files appear at the same path one after the other, as when damage
    // happens again later.
    for (const QByteArray& bytes : {QByteArray("[{\"id\":1}]"), QByteArray("[{\"id\":2}]")}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        LibraryStore store(file);
        ASSERT_EQ(store.loadReport().kind, LibraryStore::LoadReport::Kind::rowsLeftOut);
        EXPECT_EQ(contents(store.loadReport().copyPath), bytes);
        copies << store.loadReport().copyPath;
    }
    // With one shared name the second copy would overwrite the first, and with it the only trace
    // of the row left out then.
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_EQ(contents(copies[0]), QByteArray("[{\"id\":1}]")) << "the second replaced the first";
}

TEST_F(LibraryStoreFile, AFileWithARowLeftOutIsCopiedAndToldOnceNotAtEveryStart) {
    const QByteArray bytes =
        QStringLiteral(
            "[{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/p\",\"fingerprint\":{\"sectionCount\":1,"
            "\"textHash\":\"h\"},\"sectionIndex\":0,\"lastOpened\":0,\"isStarred\":true},{\"id\":1}"
            "]")
            .arg(uuidText(QUuid::createUuid()))
            .toUtf8();
    {
        // The block ends the QFile's life, which flushes and closes it before a store reads the
        // path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QString copy;
    {
        // Nothing is changed through this store, yet the next start must find no damage to report.
        // Whatever is needed for that has to happen while this one loads.
        LibraryStore first(file);
        ASSERT_EQ(first.loadReport().kind, LibraryStore::LoadReport::Kind::rowsLeftOut);
        copy = first.loadReport().copyPath;
    }
    // Listed once the first copy exists, so an equal list later means that no further copy was
    // made.
    const QStringList folderAfterFirst = QDir(QFileInfo(file).path()).entryList(QDir::Files);
    LibraryStore second(file);
    EXPECT_EQ(second.loadReport().kind, LibraryStore::LoadReport::Kind::read);
    // The good row is still there; dropping the bad one did not cost it.
    EXPECT_EQ(second.entries.size(), 1);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), folderAfterFirst);
    // The copy still holds the whole original, including the row that was left out.
    EXPECT_EQ(contents(copy), bytes);
}

TEST_F(LibraryStoreFile, AFileItsUserMayNotReadIsNeitherEmptiedNorReplaced) {
    // The probe runs as an ordinary user: root reads every file whatever its mode.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zeto-mode-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const QString where = home.filePath(QStringLiteral("library.json"));
    {
        LibraryStore seeded(where);
        // Starring each row as soon as it is recorded exempts it from the limit of 20 ordinary
        // documents, so the file really holds 30 rows that could be lost.
        for (int i = 0; i < 30; ++i) {
            const LibraryEntry row =
                seeded.recordOpen(book, QStringLiteral("/tmp/star-%1.pdf").arg(i), start);
            seeded.toggleStar(row.id);
        }
    }
    // Read now, because after the next line the owner may not read the file either.
    const QByteArray kept = contents(where);
    // Mode 0200 allows writing but not reading. A store that took the failed read for an empty
    // library would be able to save over the file.
    ASSERT_EQ(::chmod(QFile::encodeName(where).constData(), 0200), 0);
    QString program = QStringLiteral(ZETO_BINARY_DIR "/tests/library/library-save-loop");
    QStringList arguments{where, QStringLiteral("once")};
    if (::geteuid() == 0) {
        // The folder changes hands along with the file, so that the other user can reach it and
        // would be able to create or replace files in it.
        for (const QString& path : {home.path(), where})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        // setpriv takes its own options first, then the program and that program's arguments, so
        // the earlier arguments go to the end.
        arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("/usr/bin/setpriv");
    }
    // Starts as a failure, so a status that is not filled in does not pass for success.
    int status = -1;
    const QByteArray said = test::runTool(program, arguments, &status);
    EXPECT_EQ(status, 0);
    // The probe prints the number of its load kind first; casting the enum here keeps the test in
    // step if the values are reordered.
    EXPECT_EQ(said.trimmed(),
              QByteArray::number(int(LibraryStore::LoadReport::Kind::unopenable)) + " 0");
    // Gives the owner read access again; without it an ordinary user running the test could not
    // compare the bytes.
    ASSERT_EQ(::chmod(QFile::encodeName(where).constData(), 0600), 0);
    EXPECT_EQ(contents(where), kept);
}

TEST_F(LibraryStoreFile, TheFileIsTheUsersAlone) {
    LibraryStore store(file);
    store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), start);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The folder needs the execute bit as well, or its owner could not enter it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(LibraryStoreFile, RowsRoundTripWithOnlyTheKeysTheyHave) {
    LibraryStore store(file);
    // Recorded with offset 5, so the next call has something to clear.
    const LibraryEntry row = store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), {1, 5, false});
    // A position without an offset removes the stored 5. The key must then be absent from the
    // JSON, not written as null or 0.
    store.updatePosition(row.id, 1, std::nullopt);
    store.toggleStar(row.id);
    store.setAudiobook(row.id, QStringLiteral("/tmp/a.mp3"));
    store.setCoverPath(row.id, QStringLiteral("/tmp/a.png"));
    store.setAudiobookPosition(row.id, 12.5);
    const LibraryStore reloaded(file);
    ASSERT_EQ(reloaded.entries.size(), 1);
    // Compares the whole row as reloaded with the one in memory, so a field lost or altered on the
    // way to disk shows up here.
    EXPECT_EQ(reloaded.entries[0], store.entries[0]);
    const QJsonObject json = QJsonDocument::fromJson(contents(file)).array()[0].toObject();
    EXPECT_FALSE(json.contains(QStringLiteral("characterOffset")));
    EXPECT_TRUE(json.value(QStringLiteral("lastOpened")).isDouble());
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(), uuidText(row.id));
    // Equal to its own upper case, so the id has no lower-case letters, unlike the text
    // QUuid::toString gives.
    EXPECT_EQ(json.value(QStringLiteral("id")).toString(),
              json.value(QStringLiteral("id")).toString().toUpper());
}

// Opening a document again renews its place and title; what the user gave the row stays.
TEST_F(LibraryStoreFile, OpeningADocumentAgainKeepsWhatItsRowWasGiven) {
    struct Case {
        const char* what;
        // Makes one change to the row with the given id, through the same calls the store offers
        // its users.
        std::function<void(LibraryStore&, const QUuid&)> give;
    };
    const Case cases[] = {
        {"a star", [](LibraryStore& s, const QUuid& id) { s.toggleStar(id); }},
        {"the finish", [](LibraryStore& s, const QUuid& id) { s.markFinished(id); }},
        {"an audiobook", [](LibraryStore& s,
                            const QUuid& id) { s.setAudiobook(id, QStringLiteral("/tmp/a.mp3")); }},
        {"the place in its audiobook",
         [](LibraryStore& s, const QUuid& id) {
             s.setAudiobook(id, QStringLiteral("/tmp/a.mp3"));
             s.setAudiobookPosition(id, 754.25);
         }},
        {"a cover", [](LibraryStore& s,
                       const QUuid& id) { s.setCoverPath(id, QStringLiteral("/tmp/a.png")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString where = test::scratchFolder(QStringLiteral("reopen")) + "/library.json";
        LibraryEntry given;
        {
            // The first store goes out of scope before the second reads the file, so what is kept
            // has to come from disk and not from memory.
            LibraryStore store(where);
            const LibraryEntry row =
                store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), {1, 3, false});
            c.give(store, row.id);
            given = *store.entry(QStringLiteral("/tmp/a.pdf"));
            // Proves that the change did something. Otherwise the checks below would compare
            // untouched defaults with each other and pass.
            ASSERT_NE(given, row);
        }
        LibraryStore store(where);
        // Same path, new place: section 1, offset 3 becomes section 2, offset 4, while the row
        // must keep its id.
        store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), {2, 4, false});
        // Loaded from disk again, so the merged row is known to have been saved and not just held
        // by the store.
        const QList<LibraryEntry> reloaded = LibraryStore::load(where);
        ASSERT_EQ(reloaded.size(), 1);
        const LibraryEntry& row = reloaded[0];
        EXPECT_EQ(row.id, given.id);
        EXPECT_EQ(row.isStarred, given.isStarred);
        EXPECT_EQ(row.isFinished, given.isFinished);
        EXPECT_EQ(row.audiobookPath, given.audiobookPath);
        EXPECT_EQ(row.audiobookPosition, given.audiobookPosition);
        EXPECT_EQ(row.coverPath, given.coverPath);
        EXPECT_EQ(row.sectionIndex, 2);
        EXPECT_EQ(row.characterOffset, 4);
    }
}

// Each kind of damage to one row costs that row alone: the good row beside it is read.
TEST_F(LibraryStoreFile, OneBadRowIsLeftOutAndTheGoodOneRead) {
    const QString good = QStringLiteral(
        "{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/p\",\"fingerprint\":{\"sectionCount\":1,"
        "\"textHash\":\"h\"},\"sectionIndex\":0,\"lastOpened\":0}");
    // Each row departs from the good one in one point: an id that is no UUID, a fingerprint
    // without its hash, a fractional section, a star given as text. A value of the wrong type is
    // thus refused, not converted.
    const QStringList bad{
        QStringLiteral("{\"id\":\"not-a-uuid\",\"title\":\"T\",\"path\":\"/"
                       "p\",\"fingerprint\":{\"sectionCount\":1,\"textHash\":\"h\"},"
                       "\"sectionIndex\":0,\"lastOpened\":0}"),
        QStringLiteral(
            "{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/"
            "p\",\"fingerprint\":{\"sectionCount\":1},\"sectionIndex\":0,\"lastOpened\":0}"),
        QStringLiteral("{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/"
                       "p\",\"fingerprint\":{\"sectionCount\":1,\"textHash\":\"h\"},"
                       "\"sectionIndex\":0.5,\"lastOpened\":0}"),
        QStringLiteral("{\"id\":\"%1\",\"title\":\"T\",\"path\":\"/"
                       "p\",\"fingerprint\":{\"sectionCount\":1,\"textHash\":\"h\"},"
                       "\"sectionIndex\":0,\"lastOpened\":0,\"isStarred\":\"yes\"}"),
    };
    for (const QString& row : bad) {
        QFile out(file);
        const QString goodID = uuidText(QUuid::createUuid());
        out.open(QIODevice::WriteOnly);
        // The first bad row has no %1, so arg leaves its text unchanged; the others get a valid id
        // of their own and fail for the intended reason.
        out.write(
            ("[" + good.arg(goodID) + "," + row.arg(uuidText(QUuid::createUuid())) + "]").toUtf8());
        out.close();
        LibraryStore::LoadReport report;
        const QList<LibraryEntry> rows = LibraryStore::load(file, &report);
        ASSERT_EQ(rows.size(), 1) << row.toStdString();
        // One row could also be the wrong one; the id shows that the good row was kept.
        EXPECT_EQ(uuidText(rows[0].id), goodID);
        EXPECT_EQ(report.kind, LibraryStore::LoadReport::Kind::rowsLeftOut);
        EXPECT_EQ(report.rowsLeftOut, 1);
    }
}

TEST_F(LibraryStoreFile, ChangesThatChangeNothingWriteNothing) {
    LibraryStore store(file);
    const LibraryEntry row = store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), start);
    store.updatePosition(row.id, 1, 4);
    // Counted once the position is in place. Of the next six calls two write: -3 becomes 0 but is
    // the first audiobook position stored, and the first finish is new. The repeats and the
    // unknown id change nothing.
    const int saves = store.saveCount();
    store.updatePosition(row.id, 1, 4);
    store.setAudiobookPosition(row.id, -3);
    store.setAudiobookPosition(row.id, 0);  // -3 is stored as 0
    store.markFinished(row.id);
    store.markFinished(row.id);
    store.updatePosition(QUuid::createUuid(), 0, 0);
    EXPECT_EQ(store.saveCount(), saves + 2);  // the first audiobook position, the first finish
    LibraryStore empty(folder + QStringLiteral("/other.json"));
    // Clearing an empty list is no change either, so the file is not even created.
    empty.clearList();
    EXPECT_EQ(empty.saveCount(), 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/other.json")));
}

TEST_F(LibraryStoreFile, PositionsAreClampedNeverRefused) {
    LibraryStore store(file);
    const LibraryEntry row = store.recordOpen(book, QStringLiteral("/tmp/a.pdf"), start);
    struct Case {
        qint64 section;
        std::optional<qint64> offset;
        qint64 storedSection;
        std::optional<qint64> storedOffset;
    };
    // Section 7 becomes 2, the last of three, with its offset kept; negative values become 0. A
    // missing offset is stored as missing. The cases run on one row, so the last one also has to
    // clear the 0 left by the one before.
    const Case cases[] = {{7, 1, 2, 1}, {-4, -9, 0, 0}, {1, std::nullopt, 1, std::nullopt}};
    for (const Case& c : cases) {
        store.updatePosition(row.id, c.section, c.offset);
        EXPECT_EQ(store.entries[0].sectionIndex, c.storedSection);
        EXPECT_EQ(store.entries[0].characterOffset, c.storedOffset);
    }
}

TEST(LibraryStoreResume, ResumePointsFollowTheFingerprint) {
    const QStringList sections{QStringLiteral("alpha alpha"), QStringLiteral("beta beta"),
                               QStringLiteral("gamma gamma")};
    // Computed from the same sections that are passed to resumePoint, so it stands for a document
    // whose text has not changed.
    const DocumentFingerprint same = DocumentFingerprint::of(sections);
    const DocumentFingerprint other{9, QStringLiteral("deadbeef")};
    struct Case {
        DocumentFingerprint fingerprint;
        qint64 section;
        std::optional<qint64> offset;
        bool finished;
        LibraryStore::ResumePoint expected;
    };
    // With a matching fingerprint the place is clamped: section 500 becomes 2 and its offset is
    // dropped, and offset 9999 becomes 10, the last index in the 11 characters of "alpha alpha".
    // With another fingerprint reading starts over, and the third field is true if there was a
    // place to lose, be it section 7 or offset 3. A finished book starts over without that flag.
    const Case cases[] = {
        {same, 1, 5, false, {1, 5, false}},     {same, 500, 5, false, {2, 0, false}},
        {same, 0, 9999, false, {0, 10, false}}, {same, 2, std::nullopt, false, {2, 0, false}},
        {other, 7, 40, false, {0, 0, true}},    {other, 0, std::nullopt, false, {0, 0, false}},
        {other, 0, 3, false, {0, 0, true}},     {same, 2, 4, true, {0, 0, false}},
    };
    for (const Case& c : cases) {
        LibraryEntry row;
        row.fingerprint = c.fingerprint;
        row.sectionIndex = c.section;
        row.characterOffset = c.offset;
        row.isFinished = c.finished;
        // A missing offset is printed as -1 in the failure text, a value no case uses.
        EXPECT_EQ(LibraryStore::resumePoint(row, sections), c.expected)
            << c.section << " " << c.offset.value_or(-1);
    }
    // No row and no sections both give the default point, so clamping to the last section must not
    // run on an empty list.
    EXPECT_EQ(LibraryStore::resumePoint(std::nullopt, sections), LibraryStore::ResumePoint{});
    EXPECT_EQ(LibraryStore::resumePoint(LibraryEntry{}, {}), LibraryStore::ResumePoint{});
}

TEST_F(LibraryStoreFile, PathsMatchUnderCanonicalEquivalence) {
    LibraryStore store(file);
    // The same name in two Unicode spellings: é as one character here, as e with a combining
    // accent below. They must find one row. Upper case is a different path and finds none.
    const LibraryEntry first = store.recordOpen(book, QStringLiteral(u"/tmp/caf\u00E9.pdf"), start);
    const LibraryEntry again =
        store.recordOpen(book, QStringLiteral(u"/tmp/cafe\u0301.pdf"), start);
    EXPECT_EQ(first.id, again.id);
    EXPECT_EQ(store.entries.size(), 1);
    EXPECT_FALSE(store.entry(QStringLiteral(u"/tmp/CAF\u00C9.pdf")));
}

TEST_F(LibraryStoreFile, AKilledSaveLeavesTheOldOrTheNewLibrary) {
    // A child process saves a growing library without pause; it is killed at once, mid-write.
    for (int round = 0; round < 5; ++round) {
        // The rounds share one file, so each later round also starts from whatever a killed save
        // left behind.
        QProcess saver;
        saver.start(QStringLiteral(ZETO_BINARY_DIR "/tests/library/library-save-loop"), {file});
        ASSERT_TRUE(saver.waitForStarted());
        ASSERT_TRUE(saver.waitForReadyRead(30000));  // it has saved at least once
        // Drops the output read so far, so the next wait ends on fresh output and the kill lands
        // while the loop is well under way.
        saver.readAll();
        saver.waitForReadyRead(30000);
        ::kill(pid_t(saver.processId()), SIGKILL);
        // Waits until the process is gone, so nothing can still be writing when the file is read.
        saver.waitForFinished();
        const QByteArray bytes = contents(file);
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        // Parsed directly as well as loaded below, so a file cut short is reported as such and not
        // just as an empty list.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << "round " << round;
        EXPECT_FALSE(LibraryStore::load(file).isEmpty());
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/library.unreadable.json")));
    }
}

TEST_F(LibraryStoreFile, KeepsTheNewestTwentyOrdinaryDocumentsBesideTheStarredOnes) {
    LibraryStore store(file);
    const LibraryEntry starred =
        store.recordOpen(doc(QStringLiteral("starred"), {QStringLiteral("x")}),
                         QStringLiteral("/tmp/starred.pdf"), start);
    // Starred before the loop: as the oldest row it would otherwise be dropped once more than
    // twenty ordinary ones follow.
    store.toggleStar(starred.id);
    for (int i = 0; i < 25; ++i)
        store.recordOpen(doc(QString::number(i), {QStringLiteral("x")}),
                         QStringLiteral("/tmp/%1.pdf").arg(i), start);
    // Of 0 to 24 the newest twenty are 24 down to 5, at indexes 0 to 19. The starred row does not
    // count towards the twenty and comes last by age, which makes 21.
    const QList<LibraryEntry> kept = LibraryStore::load(file);
    QStringList titles;
    for (const LibraryEntry& e : kept) titles.append(e.title);
    ASSERT_EQ(kept.size(), 21) << titles.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(titles.first(), QStringLiteral("24"));
    EXPECT_EQ(titles[19], QStringLiteral("5")) << "the 20th ordinary document is kept";
    EXPECT_EQ(titles.last(), QStringLiteral("starred"));
}

TEST_F(LibraryStoreFile, AReaderRacingTheSaverNeverSeesAPartialFile) {
    // A kill lands in the unsafe moment of a plain rewrite only now and then; a reader that keeps
    // reading while the saver saves meets it on every run.
    QProcess saver;
    saver.start(QStringLiteral(ZETO_BINARY_DIR "/tests/library/library-save-loop"), {file});
    ASSERT_TRUE(saver.waitForStarted());
    // The first output tells that a save has been made, so the file exists when the reading
    // starts.
    ASSERT_TRUE(saver.waitForReadyRead(30000));
    int reads = 0, broken = 0, saves = 0;
    QElapsedTimer clock;
    clock.start();
    // Runs until there are 100 saves and 100 reads, or gives up after 30 seconds.
    while ((saves < 100 || reads < 100) && clock.elapsed() < 30000) {
        // Opened anew each time to follow the path; a handle kept open would go on showing a file
        // that has since been replaced.
        QFile in(file);
        if (in.open(QIODevice::ReadOnly)) {
            ++reads;
            QJsonParseError error;
            QJsonDocument::fromJson(in.readAll(), &error);
            broken += error.error != QJsonParseError::NoError;
        }
        // This loop runs no event loop, so QProcess collects the child's output during this call.
        // A timeout of 0 keeps it from slowing the reads.
        saver.waitForReadyRead(0);
        // The saver's output is counted by lines, one for each save.
        saves += int(saver.readAllStandardOutput().count('\n'));
    }
    saver.kill();
    saver.waitForFinished();
    // Shows that the race took place; without enough saves, no broken reads would prove nothing.
    EXPECT_GE(saves, 100);
    EXPECT_EQ(broken, 0) << "of " << reads << " reads";
}

}  // namespace
}  // namespace zeto
