// The library, history and settings files: what the user is told when one could not be read at
// start, or could not be saved later; and the sound output that went away. Each is told once a
// run, in a window (or a toast) that does not wait for an answer.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "app/AppCoordinator.h"
#include "app/Leftovers.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/PostToMain.h"
#include "foundation/TextDirection.h"
#include "history/ReadingHistoryStore.h"
#include "library/LibraryStore.h"
#include "platform/audio/AudioOutput.h"
#include "platform/defaults/Defaults.h"
#include "platform/log/Log.h"
#include "platform/paths/AppPaths.h"
#include "player/StatusHUD.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "windows/FloatingPanelHost.h"

namespace zeto {

namespace {

constexpr int kStoredFileNoticeTextWidth = 460;

struct StoredFileTexts {
    const char16_t* unreadableTitle;
    const char16_t* setAside;
    const char16_t* unopenable;
    const char16_t* saveFailedTitle;
    const char16_t* saveFailed;
    const char16_t* rowsLeftOutTitle = nullptr;
    const char16_t* rowsLeftOut = nullptr;
    const char16_t* oneRowLeftOut = nullptr;
};

constexpr StoredFileTexts libraryTexts{
    u"Your Library Couldn't Be Read",
    u"The saved list of documents couldn't be read, so ZetoReader started a new one. The old file "
    u"was kept as “%@”.",
    u"“%@” couldn't be opened: %@. It was left as it is, and changes to your library won't be "
    u"saved until ZetoReader can read it.",
    u"Couldn't Save Your Library",
    u"The list of documents couldn't be saved: %@.",
    u"Part of Your Library Couldn't Be Read",
    u"%d documents of the saved list couldn't be read and were left out; the others are in your "
    u"library. The whole old file was kept as “%@”.",
    u"One document of the saved list couldn't be read and was left out; the others are in your "
    u"library. The whole old file was kept as “%@”.",
};

constexpr StoredFileTexts historyTexts{
    u"Your Reading History Couldn't Be Read",
    u"The saved reading history couldn't be read, so ZetoReader started a new one. The old file "
    u"was kept as “%@”.",
    u"“%@” couldn't be opened: %@. It was left as it is, and new reads won't be added to your "
    u"history until ZetoReader can read it.",
    u"Couldn't Save Your Reading History",
    u"Your reading history couldn't be saved: %@. ZetoReader keeps trying.",
    u"Part of Your Reading History Couldn't Be Read",
    u"%d entries of the saved reading history couldn't be read and were left out; the rest of "
    u"your history is kept. The whole old file was kept as “%@”.",
    u"One entry of the saved reading history couldn't be read and was left out; the rest of your "
    u"history is kept. The whole old file was kept as “%@”.",
};

QString text(const char16_t* english) {
    return localizedString(QString::fromUtf16(english));
}

// The notice for a file found unreadable at start, or none when it was read.
std::optional<std::pair<QString, QString>> loadNotice(const StoredFileLoad& report,
                                                      const QString& file,
                                                      const StoredFileTexts& texts) {
    using Kind = StoredFileLoad::Kind;
    switch (report.kind) {
        case Kind::read:
            return std::nullopt;
        case Kind::setAside:
            return std::pair{text(texts.unreadableTitle),
                             formatted(text(texts.setAside), {isolated(report.copyPath)})};
        case Kind::unopenable:
            return std::pair{
                text(texts.unreadableTitle),
                formatted(text(texts.unopenable), {isolated(file), localizedString(report.error)})};
        case Kind::rowsLeftOut:
            if (!texts.rowsLeftOut)
                return std::nullopt;
            if (report.rowsLeftOut == 1)
                return std::pair{text(texts.rowsLeftOutTitle),
                                 formatted(text(texts.oneRowLeftOut), {isolated(report.copyPath)})};
            return std::pair{text(texts.rowsLeftOutTitle),
                             formatted(text(texts.rowsLeftOut),
                                       {report.rowsLeftOut, isolated(report.copyPath)})};
    }
    return std::nullopt;
}

}  // namespace

void AppCoordinator::tellAboutStoredFiles() {
    // With the library read whole, an audiobook no row names is a conversion killed half-way or
    // one replaced by a later conversion: nobody can reach it any more.
    if (libraryStore_->loadReport().kind == StoredFileLoad::Kind::read &&
        libraryStore_->entries.size() < LibraryStore::maxLoadedRows) {
        QStringList named;
        for (const LibraryEntry& entry : libraryStore_->entries)
            if (entry.audiobookPath)
                named << *entry.audiobookPath;
        if (const int removed =
                removeUnnamedAudiobooks(supportFolder() + QStringLiteral("/Audiobooks"), named))
            qCInfo(log::app(), "Removed %d audiobook files no library row names.", removed);
    }
    const auto tell = [this](const auto& notice) {
        if (notice)
            showStoredFileNotice(notice->first, notice->second);
    };
    tell(loadNotice(libraryStore_->loadReport(), libraryStore_->fileURL(), libraryTexts));
    tell(loadNotice(historyStore_->loadReport(), historyStore_->fileURL().value_or(QString()),
                    historyTexts));
    if (!environment_.settingsSetAsideCopy.isEmpty())
        showStoredFileNotice(
            text(u"Your Settings Couldn't Be Read"),
            formatted(text(u"The settings file was too large to be read, so ZetoReader started "
                           u"with its usual settings. The old file was kept as “%@”."),
                      {isolated(environment_.settingsSetAsideCopy)}));
    if (const QString wanted = paths::unmadeApplicationSupportFolder(); !wanted.isEmpty())
        showStoredFileNotice(
            text(u"Your Library Is Kept Only Until You Log Out"),
            formatted(text(u"ZetoReader couldn't create “%@”, so your library and reading "
                           u"history are kept in “%@”, which is emptied when you log out."),
                      {isolated(wanted), isolated(paths::applicationSupportFolder())}));
    QPointer<AppCoordinator> self(this);
    libraryStore_->onSaveFailed = [self](const QString& error) {
        if (self)
            self->showStoredFileNotice(
                text(libraryTexts.saveFailedTitle),
                formatted(text(libraryTexts.saveFailed), {localizedString(error)}));
    };
    settingsStore_->onSaveFailed = [self] {
        if (self)
            self->showStoredFileNotice(
                text(u"Couldn't Save Your Settings"),
                formatted(text(u"Your settings couldn't be written to “%@”. Your changes hold "
                               u"until ZetoReader quits, and it keeps trying at each change."),
                          {isolated(standardDefaultsFile())}));
    };
    // The sound server going away mid-read is told once a run; the read goes on, timed on the
    // clock, and the sound comes back by itself when the server does.
    observeSoundOutputLoss([self, told = std::make_shared<bool>(false)](bool lost) {
        if (!lost)
            return;
        postToMain(self, [told](AppCoordinator& app) {
            if (std::exchange(*told, true))
                return;
            app.statusHUD_->show(
                localizedString(QStringLiteral(
                    "No sound: the sound output went away. Reading goes on silently until it is "
                    "back.")),
                ZRStatusKind::warning, 6);
        });
    });
    historyStore_->onWriteFailed = [self](const QString& error) {
        if (self)
            self->showStoredFileNotice(
                text(historyTexts.saveFailedTitle),
                formatted(text(historyTexts.saveFailed), {localizedString(error)}));
    };
}

void AppCoordinator::showStoredFileNotice(const QString& title, const QString& message) {
    // Not modal: a notice at start must not hold the start, nor a save the read that caused it.
    auto* notice = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton);
    notice->setObjectName(QStringLiteral("storedFileNotice"));
    notice->setInformativeText(message);
    // Room for the full path of a file in the application's folder on a line or two.
    if (auto* text = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        text->setMinimumWidth(kStoredFileNoticeTextWidth);
    notice->addButton(localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    notice->setWindowModality(Qt::NonModal);
    // Closing it hides it, and Qt deletes it later, never inside its own button's signal.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
    // Two notices at start (the library and the history) would open on one spot, one hiding the
    // other: each one still open moves the new one down and along.
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != notice && widget->isVisible() &&
            widget->objectName() == QStringLiteral("storedFileNotice"))
            ++open;
    if (open > 0)
        notice->move(notice->pos() + QPoint(32, 32) * open);
    // The ready card stays on top at the top of the screen: a notice it would cover opens below it.
    const QRect covered = readyCardFrame();
    const QRect frame = notice->frameGeometry();
    if (covered.intersects(frame)) {
        int top = covered.bottom() + 1 + 16 + 32 * open;
        if (const QScreen* screen = notice->screen())
            top = std::min(top, screen->availableGeometry().bottom() + 1 - frame.height());
        notice->move(notice->x(), notice->y() + top - frame.top());
    }
}

}  // namespace zeto
