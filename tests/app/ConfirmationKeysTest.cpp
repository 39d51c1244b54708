// Every question whose yes cannot be undone, answered with one key as a hurried user answers it:
// Return and Space, in both interface languages, leave everything in place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "CoordinatorRig.h"
#include "account/AccountRig.h"
#include "account/AccountSettingsModel.h"
#include "audiobooks/AudiobookChapter.h"
#include "history/ReadingHistoryStore.h"
#include "library/LibraryStore.h"
#include "library/import/ImportedDocument.h"
#include "mainwindow/SettingsModel.h"

using namespace zeto;
using namespace zeto::test;

namespace {

// What one key press on the next alert did: the button it pressed, if the alert closed.
struct Answer {
    bool seen = false;
    QString focused;
    QString pressed;
};

// Presses `key` on the widget holding the focus in the next modal alert, as the desktop would.
std::shared_ptr<Answer> pressOnNextAlert(Qt::Key key) {
    auto answer = std::make_shared<Answer>();
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, key, answer] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert || !alert->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer->seen = true;
        QWidget* focus = alert->focusWidget();
        if (auto* button = qobject_cast<QAbstractButton*>(focus))
            answer->focused = button->text();
        QObject::connect(alert, &QMessageBox::buttonClicked, alert,
                         [answer](QAbstractButton* b) { answer->pressed = b->text(); });
        QTest::keyClick(focus ? focus : alert, key);
        // A key that answered nothing leaves the alert up: it goes, so that the test goes on.
        if (alert->isVisible())
            alert->reject();
    });
    poll->start(10);
    return answer;
}

LibraryEntry bookWithAudio(Rig& rig) {
    const QString folder = QFileInfo(rig.app->libraryStore().fileURL()).absolutePath();
    QDir().mkpath(folder);
    const QString document = folder + QStringLiteral("/Keep.epub");
    QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), document);
    LibraryStore& store = rig.app->libraryStore();
    const LibraryEntry entry = store.recordOpen(
        ImportedDocument(QStringLiteral("Keep"), {QStringLiteral("One."), QStringLiteral("Two.")},
                         QList<int>{0, 1}),
        document, {});
    const QString audio = folder + QStringLiteral("/Keep.mp3");
    QFile::copy(fixture(QStringLiteral("speech-en-24k.mp3")), audio);
    writeChapterSidecar({{0, 0}, {1, 1.0}}, audio);
    store.setAudiobook(entry.id, audio);
    return *store.entry(entry.id);
}

struct Case {
    const char* name;
    // Asks the question over `rig`; returns what tells whether the thing asked about is still
    // there.
    std::function<std::function<bool()>(Rig&)> ask;
};

const QList<Case> kCases{
    {"clear history",
     [](Rig& rig) -> std::function<bool()> {
         ReadingHistoryEntry entry;
         entry.id = QUuid::createUuid();
         entry.startedAt = QDateTime::currentDateTime();
         entry.characterCount = 10;
         entry.wordCount = 2;
         entry.snippet = entry.rereadText = QStringLiteral("Kept words");
         rig.app->historyStore().record(entry, true);
         rig.app->settingsModel().confirmClearHistory();
         // The alert answers on a later turn.
         waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
         QApplication::processEvents();
         return [&rig] { return rig.app->historyStore().entries().size() == 1; };
     }},
    {"delete audiobook",
     [](Rig& rig) -> std::function<bool()> {
         const LibraryEntry entry = bookWithAudio(rig);
         rig.app->deleteAudiobook(entry.id);
         const QString audio = *entry.audiobookPath;
         return [audio] { return QFileInfo::exists(audio); };
     }},
    {"clear the reading list",
     [](Rig& rig) -> std::function<bool()> {
         rig.app->libraryStore().recordOpen(
             ImportedDocument(QStringLiteral("Doc"), {QStringLiteral("text")}),
             QStringLiteral("/tmp/zeto-doc.pdf"), {});
         rig.app->clearRecentDocuments();
         return [&rig] { return rig.app->libraryStore().entries.size() == 1; };
     }},
    {"sign out",
     [](Rig&) -> std::function<bool()> {
         AccountRig account;
         AccountSettingsModel model(account.account);
         const bool signOut = model.confirmSignOut(nullptr);
         return [signOut] { return !signOut; };
     }},
};

}  // namespace

TEST(IrreversibleConfirmations, NeitherReturnNorSpaceDoesWhatCannotBeUndone) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        InterfaceLanguage interface(language);
        const QString cancel = localizedString(QStringLiteral("Cancel"));
        for (const Case& c : kCases)
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                SCOPED_TRACE(std::string(c.name) + (key == Qt::Key_Return ? " Return" : " Space") +
                             (language == AppLanguage::hebrew ? " he" : " en"));
                Rig rig;
                const std::shared_ptr<Answer> answer = pressOnNextAlert(key);
                const std::function<bool()> kept = c.ask(rig);
                EXPECT_TRUE(answer->seen);
                EXPECT_EQ(answer->focused, cancel);
                EXPECT_EQ(answer->pressed, cancel);
                EXPECT_TRUE(kept());
            }
    }
}
