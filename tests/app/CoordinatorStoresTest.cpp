// What the running application tells the user about its own files, and what it keeps out of its
// log; how an import that must not finish ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextLayout>
#include <QUuid>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "CoordinatorRig.h"
#include "app/CoordinatorEnvironment.h"
#include "foundation/Localization.h"
#include "foundation/Subprocess.h"
#include "history/ReadingHistoryStore.h"
#include "library/LibraryStore.h"
#include "library/import/ImportBudget.h"
#include "platform/announce/Announcer.h"
#include "platform/files/StoredFile.h"
#include "platform/paths/AppPaths.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "support/InterfaceLanguage.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"
#include "windows/FloatingPanelHost.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using CoordinatorStores = English;

// The notices about stored files on screen, their texts.
QStringList storedFileNotices() {
    // Joins heading and explanation with a bar, so a test that checks startsWith("Heading|")
    // proves the whole heading and not just its first words. Only visible boxes count, which
    // leaves out one that was closed but still exists.
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            if (box->objectName() == QStringLiteral("storedFileNotice") && box->isVisible())
                texts << box->text() + QLatin1Char('|') + box->informativeText();
    return texts;
}

// Top-level widgets belong to the process, not to a rig, so a notice left by one test would be
// counted by the next. That is why tests call this both first and last. It takes hidden boxes too,
// then lets the event loop handle what the closing posted.
void closeNotices() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            if (box->objectName() == QStringLiteral("storedFileNotice"))
                box->close();
    QApplication::processEvents();
}

// Every row gets a fresh id and its own path, and lastOpened falls by one per row, so row 0 is the
// most recently opened. All rows share the one starred flag.
QByteArray libraryOf(int rows, bool starred) {
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(
            QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {"title", QStringLiteral("Row %1").arg(i)},
                        {"path", QStringLiteral("/tmp/zeto-row-%1.pdf").arg(i)},
                        {"fingerprint", QJsonObject{{"sectionCount", 1}, {"textHash", "0"}}},
                        {"sectionIndex", 0},
                        {"lastOpened", 8.2e8 - i},
                        {"isStarred", starred}});
    // Compact JSON ends with the closing bracket and no newline. The damaged-row test depends on
    // this when it chops one byte to append another row.
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

TEST_F(CoordinatorStores, TwoNoticesAtStartDoNotOpenOneOverTheOther) {
    closeNotices();
    Launch launch;
    launch.libraryFile = "[{\"id\": 7";
    // The rig has made the folder by the time it calls this. ASSERT_TRUE returns from the lambda
    // only, so a failed open is reported but the test goes on.
    launch.historyFile = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not a history");
    };
    // The Rig constructor also starts the coordinator, so anything the start has to tell is
    // already on screen when this line is done.
    Rig rig({}, launch);
    QList<QRect> frames;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("storedFileNotice") && widget->isVisible())
            frames << widget->frameGeometry();
    // Must be fatal: the next line indexes both frames.
    ASSERT_EQ(frames.size(), 2);
    const QPoint apart = frames[0].topLeft() - frames[1].topLeft();
    // The distance is the sum of both axes: an offset of (16, 16) or (32, 0) just passes, while
    // (20, 10) gives 30 and fails.
    EXPECT_GE(std::abs(apart.x()) + std::abs(apart.y()), 32) << "one notice hides the other";
    // Nor does the ready card, which stays on top, hide them.
    const FloatingPanelHost* card = rig.app->setup().readyCard().host();
    ASSERT_TRUE(card && card->panel()->isVisible());
    for (const QRect& frame : frames)
        EXPECT_FALSE(card->panel()->frameGeometry().intersects(frame))
            << "the ready card covers a notice";
    closeNotices();
}

// A toast while the ready card is up (a read started at once, a second launch) opens below it.
TEST_F(CoordinatorStores, AToastWhileTheReadyCardIsUpOpensBelowIt) {
    Rig rig;
    // The host is a pointer that may be null, so the next line tests it before any use.
    FloatingPanelHost* card = rig.app->setup().readyCard().host();
    ASSERT_TRUE(card && card->panel()->isVisible());
    StatusHUD& toast = rig.app->statusHUD();
    toast.show(QStringLiteral("Recognizing…"), ZRStatusKind::working, 5);
    // Copied while the card is up, because the last check needs the place where it stood after it
    // has been hidden.
    const QRect covered = card->panel()->frameGeometry();
    EXPECT_FALSE(covered.intersects(toast.host().panel()->frameGeometry()))
        << "the ready card covers the toast";
    // Centred under the card, with two pixels of room for rounding when the widths differ.
    EXPECT_NEAR(toast.host().panel()->geometry().center().x(), covered.center().x(), 2);
    // Once the card has gone, toasts open at their place near the top again.
    card->panel()->hide();
    // The placement is judged on a new show. Overlapping the rectangle the card used to fill
    // proves that the toast no longer makes room for it.
    toast.show(QStringLiteral("Recognizing…"), ZRStatusKind::working, 5);
    EXPECT_TRUE(covered.intersects(toast.host().panel()->frameGeometry()));
    toast.host().hide();
}

TEST_F(CoordinatorStores, AnUnreadableLibraryIsSetAsideOnceAndTheUserSeesWhereTheCopyIs) {
    closeNotices();
    // Has to exist before the rig, since the library is read, and the message logged, inside the
    // rig's constructor.
    ScopedLogSink log;
    Launch launch;
    // Cut short: no row can be told from the next.
    launch.libraryFile = "[{\"id\": 7";
    Rig rig({}, launch);
    // Each rig has a numbered folder of its own, so the expected path is derived from the store's
    // file: library.json becomes library.unreadable.json beside it.
    const QString copy =
        QFileInfo(rig.app->libraryStore().fileURL()).dir().filePath("library.unreadable.json");
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Your Library Couldn't Be Read|")));
    EXPECT_TRUE(notices[0].contains(copy)) << notices[0].toStdString();
    // Read once at start: set aside once, logged once.
    EXPECT_EQ(log.count(QStringLiteral("couldn't be read; starting a new one")), 1);
    closeNotices();
}

TEST_F(CoordinatorStores, OneDamagedRowCostsThatRowAndTheUserIsToldWhereTheFileWent) {
    closeNotices();
    Launch launch;
    // All 29 rows are starred and all 29 must survive, whereas the unstarred list in
    // TheLibraryIsReadOnceSoTheStartKeepsItsTrim is expected to end at LibraryStore::maxEntries.
    // Starring keeps that trim from blurring the count here.
    QByteArray rows = libraryOf(29, true);
    rows.chop(1);
    // Puts back the bracket removed above after a 30th row. The file as a whole is still valid
    // JSON. Only this row is wrong, with an id that is no UUID and a string where a boolean
    // belongs.
    rows += ",{\"id\":\"x\",\"isStarred\":\"yes\"}]";
    launch.libraryFile = rows;
    Rig rig({}, launch);
    EXPECT_EQ(rig.app->libraryStore().entries.size(), 29);
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(
        QStringLiteral("Part of Your Library Couldn't Be Read|One document of the saved list")))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(rig.app->libraryStore().loadReport().copyPath));
    closeNotices();
}

TEST_F(CoordinatorStores, OneDamagedHistoryRowCostsThatRowAndTheUserIsToldWhereTheFileWent) {
    closeNotices();
    Launch launch;
    // The good rows are made by ReadingHistoryEntry itself, so they have the shape the store
    // expects and only the row spoiled on purpose can be refused.
    launch.historyFile = [](const QString& path) {
        QJsonArray entries;
        for (int i = 0; i < 3; ++i) {
            ReadingHistoryEntry entry;
            entry.id = QUuid::createUuid();
            // One minute apart, newest first: 0, 60 and 120 seconds before the base time.
            entry.startedAt = QDateTime::fromSecsSinceEpoch(1790000000 - 60 * i, Qt::UTC);
            entry.snippet = QStringLiteral("Read %1").arg(i);
            // toJson gives bytes, so they are parsed back into an object to be placed in the
            // array.
            entries.append(QJsonDocument::fromJson(entry.toJson()).object());
        }
        // The middle row is the damaged one, so the two that must remain stand on either side of
        // it. A reader that stopped at the first bad row would keep just one.
        entries[1] = QJsonObject{{"id", "x"}};
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"version", 1}, {"entries", entries}, {"days", QJsonArray()}})
                .toJson(QJsonDocument::Compact));
    };
    Rig rig({}, launch);
    EXPECT_EQ(rig.app->historyStore().entries().size(), 2);
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(
        notices[0].startsWith(QStringLiteral("Part of Your Reading History Couldn't Be Read|One "
                                             "entry of the saved reading history")))
        << notices[0].toStdString();
    const QString copy = rig.app->historyStore().loadReport().copyPath;
    // Needed before the next check, because a QString contains the empty string and an empty path
    // would pass there.
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_TRUE(notices[0].contains(copy)) << notices[0].toStdString();
    closeNotices();
}

TEST_F(CoordinatorStores, ASetAsideSettingsFileIsToldWithWhereItWent) {
    closeNotices();
    Launch launch;
    // No settings file is damaged here. The path is handed to the coordinator through its
    // environment and need not exist, so the test covers the notice alone.
    launch.settingsSetAsideCopy =
        QStringLiteral("/home/reader/.config/ZetoReader/ZetoReader.unreadable.ini");
    Rig rig({}, launch);
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Your Settings Couldn't Be Read|")));
    EXPECT_TRUE(notices[0].contains(*launch.settingsSetAsideCopy));
    closeNotices();
}

TEST_F(CoordinatorStores, TheLibraryIsReadOnceSoTheStartKeepsItsTrim) {
    closeNotices();
    Launch launch;
    launch.libraryFile = libraryOf(25, false);
    Rig rig({}, launch);
    EXPECT_EQ(rig.app->libraryStore().entries.size(), LibraryStore::maxEntries);
    // Dropping rows over the limit is ordinary housekeeping, not damage, so the user hears nothing
    // of it.
    EXPECT_TRUE(storedFileNotices().isEmpty());
}

TEST_F(CoordinatorStores, AFailedSaveIsShownOnce) {
    closeNotices();
    Rig rig;
    // Whatever is in the way, the save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(rig.app->libraryStore().fileURL()));
    // A folder now stands at the library file's own path, and a file cannot be put in its place.
    LibraryStore& store = rig.app->libraryStore();
    // Three documents with different paths, so the list changes each time. One notice after all
    // three shows that the failure is not told again with every change.
    for (int i = 0; i < 3; ++i)
        store.recordOpen(ImportedDocument(QStringLiteral("Doc"), {QStringLiteral("text")}),
                         QStringLiteral("/tmp/zeto-save-%1.pdf").arg(i), {});
    // Read without waiting: the notice has to be up by the time recordOpen returns.
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Couldn't Save Your Library|")));
    closeNotices();
}

TEST_F(CoordinatorStores, ASettingsChangeThatCannotBeSavedIsToldOnce) {
    closeNotices();
    Rig rig;
    // Switched on after the start, so that seeding and starting work normally and the failure
    // belongs to the updates below.
    rig.defaults->failsToSync = true;
    // Each size differs from the one before, so no update can be skipped as unchanged. The last,
    // 24, is the one looked for in memory.
    for (const double size : {20.0, 22.0, 24.0})
        rig.app->settingsStore().update([size](AppSettings& s) { s.readingPaneFontSize = size; });
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Couldn't Save Your Settings|")));
    // Held in memory meanwhile.
    EXPECT_EQ(rig.app->settingsStore().settings().readingPaneFontSize, 24.0);
    closeNotices();
}

TEST_F(CoordinatorStores, AFolderThatCannotBeCreatedIsToldWithWhereTheLibraryWent) {
    closeNotices();
    // A read-only home on a first run: the data folder cannot be made.
    paths::setApplicationSupportRoot(QStringLiteral("/dev/null/data"));
    // The root holds for the whole process and would leak into later tests. Declared before the
    // rig, the guard runs after the rig is destroyed, so the coordinator sees the same root
    // throughout its life. /dev/null is a device, so no folder can be made beneath it, whatever
    // rights the tests run with.
    const auto restore = qScopeGuard([] { paths::setApplicationSupportRoot(QString()); });
    Rig rig;
    const QStringList notices = storedFileNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(
        notices[0].startsWith(QStringLiteral("Your Library Is Kept Only Until You Log Out|")));
    // The notice names both places: the folder that was wanted, here, and the one in use instead,
    // on the next line.
    EXPECT_TRUE(notices[0].contains(QStringLiteral("/dev/null/data/ZetoReader")));
    EXPECT_TRUE(notices[0].contains(paths::applicationSupportFolder())) << notices[0].toStdString();
    closeNotices();
}

// A history file the start could not read holds what was read too: Clear History takes it away,
// or tells at once that it could not.
TEST_F(CoordinatorStores, ClearingTheHistoryTakesAwayTheFileTheStartCouldNotRead) {
    // Two things that cannot be read as a history but end differently. The FIFO can be removed,
    // and a readable file takes its place. The folder stays, and the user is told.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a FIFO");
        closeNotices();
        Launch launch;
        launch.historyFile = [folder](const QString& path) {
            if (folder)
                QDir().mkpath(path);
            else
                ::mkfifo(QFile::encodeName(path).constData(), 0600);
        };
        Rig rig({}, launch);
        const QString path = *rig.app->historyStore().fileURL();
        // The start's own notice is confirmed and then closed, so one seen later can only come
        // from the clearing.
        ASSERT_EQ(storedFileNotices().size(), 1);  // what the start found
        closeNotices();
        rig.app->clearReadingHistory();
        if (folder) {
            // The outcome is not there when clearReadingHistory returns, so the test polls for up
            // to five seconds.
            ASSERT_TRUE(waitUntil([] { return !storedFileNotices().isEmpty(); }, 5000));
            const QStringList notices = storedFileNotices();
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(notices[0].startsWith(QStringLiteral(
                "Couldn't Clear Your Reading History|Your reading history couldn't be deleted "
                "from this computer: it is a folder, not a file. ZetoReader keeps trying.")))
                << notices[0].toStdString();
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            ASSERT_TRUE(waitUntil([&] { return QFileInfo(path).isFile(); }, 5000));
            // The order matters: first the write queue finishes its work, then the event loop
            // delivers what that work posted. Only after both does an absent notice mean that
            // there was no failure.
            rig.app->historyStore().writeQueue().sync();
            QApplication::processEvents();
            EXPECT_TRUE(storedFileNotices().isEmpty());
            // Being a regular file is not enough; it must load as a history again.
            EXPECT_TRUE(ReadingHistoryStore::load(path).has_value());
        }
        closeNotices();
        // Clears up the folder case. For a plain file QDir finds no directory at the path and does
        // nothing.
        QDir(path).removeRecursively();
    }
}

// Each errno a user meets with a stored file has our own short words, in both languages.
TEST(StoredFileErrors, EachCauseHasOurOwnWordsInBothLanguages) {
    const QList<std::pair<int, const char*>> causes = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk is full"},
        {EACCES, "permission was denied"},
        {EPERM, "permission was denied"},
        {EROFS, "the disk is read-only"},
        {ENOENT, "a folder on its path is missing"},
        {ENOTDIR, "a folder on its path is missing"},
        {EIO, "the disk could not be read or written"},
        {EISDIR, "it is a folder, not a file"},
        {ELOOP, "the system reported an error"},
        {0, "the system reported an error"},
    };
    for (const auto& [code, english] : causes) {
        // Gives the English words, which also serve as the key for the Hebrew lookup below. ELOOP
        // and 0 stand for codes without words of their own and get the general sentence.
        const QString said = storedFileError(code);
        EXPECT_EQ(said, QString::fromLatin1(english)) << code;
        const QString hebrew = localizedStringForLanguage(said, AppLanguage::hebrew);
        EXPECT_NE(hebrew, said) << english << ": not in the string table";
        // A Latin letter here would mean that part of the sentence was left untranslated.
        EXPECT_FALSE(hebrew.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << hebrew.toStdString();
    }
}

// Why a stored file could not be opened is said in the interface's own words, never in the
// system's English.
TEST_F(CoordinatorStores, WhyAFileCouldNotBeOpenedIsSaidInTheInterfacesLanguage) {
    struct Case {
        AppLanguage language;
        QString why;
    };
    const QList<Case> cases = {{AppLanguage::english, QStringLiteral("it is a folder, not a file")},
                               {AppLanguage::hebrew, QStringLiteral(u"זו תיקייה ולא קובץ")}};
    for (const Case& c : cases) {
        // Overrides the fixture's English for one round. It must precede the rig, whose start
        // composes the notice.
        test::InterfaceLanguage language(c.language);
        closeNotices();
        Launch launch;
        launch.historyFile = [](const QString& path) { QDir().mkpath(path); };
        Rig rig({}, launch);
        const QString path = *rig.app->historyStore().fileURL();
        const QStringList notices = storedFileNotices();
        ASSERT_EQ(notices.size(), 1);
        // The colon before and the full stop after show that the reason is the whole clause, with
        // nothing added to it.
        EXPECT_TRUE(notices[0].contains(QStringLiteral(": ") + c.why + QLatin1Char('.')))
            << notices[0].toStdString();
        // The system's own text for the same error must not appear beside ours.
        EXPECT_FALSE(notices[0].contains(QString::fromLocal8Bit(std::strerror(EISDIR))))
            << notices[0].toStdString();
        closeNotices();
        QDir(path).removeRecursively();
    }
}

TEST_F(CoordinatorStores, ADocumentsNameStaysOutOfTheLog) {
    closeNotices();
    const QString folder = test::privateRoot() + QStringLiteral("/names");
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/private-notes.docx");
    // QFile::copy refuses to overwrite, so a copy left by an earlier run would fail the assertion
    // below.
    QFile::remove(document);
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx"),
        document));
    // Opened before both the announcement and the rig, so the lines of either are caught.
    ScopedLogSink log;
    // The status texts that assistive technology hears name the document.
    announce::makeAccessibilityAnnouncer()->announce(QStringLiteral("Opening private-notes.docx…"),
                                                     announce::Priority::high);
    Rig rig([](AppSettings& s) { s.continuousReadingEnabled = false; });
    rig.app->openDocument(QUrl::fromLocalFile(document));
    // Waits until text has reached the voice. Without that proof that the document was opened and
    // read, a log without its name would show nothing.
    ASSERT_TRUE(test::waitUntil([&] { return !rig.voice->spoken.isEmpty(); }, 10000));
    // Done before the log is examined, so the lines written while quitting are checked too.
    rig.app->prepareForTermination();
    for (const auto& line : log.lines())
        EXPECT_FALSE(line.message.contains(QStringLiteral("private-notes")) ||
                     line.message.contains(QStringLiteral("bilingual")))
            << line.message.toStdString();
}

TEST_F(CoordinatorStores, AFIFONamedLikeADocumentIsRefusedAtOnceAndQuittingAbandonsWork) {
    closeNotices();
    const QString folder = test::privateRoot() + QStringLiteral("/fifo");
    QDir().mkpath(folder);
    Rig rig;
    for (const char* name : {"book.pdf", "book.epub", "book.docx"}) {
        SCOPED_TRACE(name);
        const QString fifo = folder + QLatin1Char('/') + QLatin1String(name);
        // mkfifo fails when the name is already taken.
        QFile::remove(fifo);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QString message;
        // The refusal appears in a modal alert that waits for an answer. This timer stands in for
        // the user: every 20 ms it looks for the alert, keeps its text and presses its first
        // button.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = alert->informativeText();
                alert->buttons().first()->click();
            }
        });
        poll.start(20);
        rig.app->openDocument(QUrl::fromLocalFile(fifo));
        // Before the fix the import thread waited in open() for a writer that never comes.
        ASSERT_TRUE(test::waitUntil([&] { return !message.isEmpty(); }, 15000));
        // The invisible U+2068 and U+2069 around the name isolate it, so its direction does not
        // disturb the sentence. They are part of the expected text.
        EXPECT_EQ(message,
                  QStringLiteral(u"“\u2068%1\u2069” couldn't be opened. It may be corrupt or not a "
                                 u"real document.")
                      .arg(QLatin1String(name)));
    }
    rig.app->prepareForTermination();
    // The rig replaces the real abandonment with a counter. Quitting must call it exactly once,
    // however many imports came before.
    EXPECT_EQ(rig.abandons, 1);
}

// What the desktop's quit runs, not the rig's count of it: in a process of its own, since it
// lasts for the rest of the process.
TEST(CoordinatorStoresDeathTest, TheQuitsAbandonmentEndsImportsAndOutsidePrograms) {
    // The threadsafe style runs the test binary anew for the child instead of continuing from a
    // bare fork, which matters in a program that has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ImportBudget running;
            abandonImportsAndOutsidePrograms();
            bool importEnded = false;
            try {
                // The budget was made before the abandonment and is asked for a single unit, so it
                // is the abandonment that ends it and not an exhausted allowance.
                running.spendText(1);
            } catch (const ImportBudgetExceeded&) {
                importEnded = true;
            }
            bool programEnded = false;
            try {
                // Left alone, the sleep would end normally after 30 seconds and throw nothing, so
                // the flag is set only if the abandonment also reaches programs started after it.
                Subprocess::run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, std::nullopt,
                                60);
            } catch (const SubprocessAbandonedError&) {
                programEnded = true;
            }
            std::exit(importEnded && programEnded ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

// A notice that names a stored file gives its path the room of at most two lines, in either
// interface language, the path running left to right.
TEST_F(CoordinatorStores, AStoredFilesPathTakesAtMostTwoLinesOfItsNotice) {
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        test::InterfaceLanguage scope(language);
        closeNotices();
        Launch launch;
        launch.historyFile = [](const QString& path) { QDir().mkpath(path); };
        Rig rig({}, launch);
        const QString path = *rig.app->historyStore().fileURL();
        QMessageBox* notice = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->objectName() == QStringLiteral("storedFileNotice") && box->isVisible())
                notice = box;
        ASSERT_NE(notice, nullptr);
        // QMessageBox offers no accessor for this label, so it is found by the object name Qt
        // gives it internally. Should that name change, the assertion below fails rather than the
        // measuring.
        auto* label = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(label, nullptr);
        // Lets pending layout work finish, because the label's width is used below to break the
        // lines.
        QApplication::processEvents();
        ASSERT_TRUE(label->text().contains(path));
        // The notice as it reads for a usual user's folder.
        const QString usual =
            QStringLiteral("/home/firstname.lastname/.local/share/ZetoReader/reading-history.json");
        // The test's own folder may be of any length, so the real path is exchanged for a fixed
        // one of 69 characters before measuring.
        const QString text = QString(label->text()).replace(path, usual);
        const int at = text.indexOf(usual);
        // U+2066 isolates text as left to right, and U+2068 lets its first strong letter decide.
        // Either keeps the path in order inside a Hebrew sentence.
        EXPECT_TRUE(text.at(at - 1) == QChar(0x2066) || text.at(at - 1) == QChar(0x2068))
            << "the path is isolated, so it runs in its own direction";

        QTextLayout layout(text, label->font());
        // The label's text is laid out again with its own font, width and direction, since QLabel
        // does not tell where its lines break.
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(label->layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        int pathLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width is what decides how much text the line takes, so it has to come
            // before the start and length are read.
            line.setLineWidth(label->contentsRect().width());
            const int start = line.textStart(), end = start + line.textLength();
            // Counts the lines that share at least one character with the path. With the path at
            // 50 to 118, a line covering 0 to 49 has end 50 and is not counted, while lines
            // starting at 50 and at 100 are, which makes two.
            pathLines += int(start < at + usual.size() && end > at);
        }
        layout.endLayout();
        EXPECT_LE(pathLines, 2) << "in " << label->contentsRect().width() << " px";
        // The box as a whole must follow the language as well, not only the text inside it.
        EXPECT_EQ(notice->layoutDirection(),
                  language == AppLanguage::hebrew ? Qt::RightToLeft : Qt::LeftToRight);
        closeNotices();
        QDir(path).removeRecursively();
    }
}
