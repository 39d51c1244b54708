// The library and history files: what the user is told when one could not be read at start, or
// could not be saved later. Each is told once a run, in a window that does not wait for an answer.
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include "app/AppCoordinator.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "history/ReadingHistoryStore.h"
#include "library/LibraryStore.h"

namespace zeto {

namespace {

struct StoredFileTexts {
    const char16_t* unreadableTitle;
    const char16_t* setAside;
    const char16_t* unopenable;
    const char16_t* saveFailedTitle;
    const char16_t* saveFailed;
};

constexpr StoredFileTexts libraryTexts{
    u"Your Library Couldn't Be Read",
    u"The saved list of documents couldn't be read, so ZetoReader started a new one. The old file "
    u"was kept as “%@”.",
    u"“%@” couldn't be opened: %@. It was left as it is, and changes to your library won't be "
    u"saved until ZetoReader can read it.",
    u"Couldn't Save Your Library",
    u"The list of documents couldn't be saved: %@.",
};

constexpr StoredFileTexts historyTexts{
    u"Your Reading History Couldn't Be Read",
    u"The saved reading history couldn't be read, so ZetoReader started a new one. The old file "
    u"was kept as “%@”.",
    u"“%@” couldn't be opened: %@. It was left as it is, and new reads won't be added to your "
    u"history until ZetoReader can read it.",
    u"Couldn't Save Your Reading History",
    u"Your reading history couldn't be saved: %@. ZetoReader keeps trying.",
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
                formatted(text(texts.unopenable), {isolated(file), isolated(report.error)})};
    }
    return std::nullopt;
}

}  // namespace

void AppCoordinator::tellAboutStoredFiles() {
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
    QPointer<AppCoordinator> self(this);
    libraryStore_->onSaveFailed = [self](const QString& error) {
        if (self)
            self->showStoredFileNotice(text(libraryTexts.saveFailedTitle),
                                       formatted(text(libraryTexts.saveFailed), {isolated(error)}));
    };
    historyStore_->onWriteFailed = [self](const QString& error) {
        if (self)
            self->showStoredFileNotice(text(historyTexts.saveFailedTitle),
                                       formatted(text(historyTexts.saveFailed), {isolated(error)}));
    };
}

void AppCoordinator::showStoredFileNotice(const QString& title, const QString& message) {
    // Not modal: a notice at start must not hold the start, nor a save the read that caused it.
    auto* notice = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton);
    notice->setObjectName(QStringLiteral("storedFileNotice"));
    notice->setInformativeText(message);
    notice->addButton(localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    notice->setWindowModality(Qt::NonModal);
    // Closing it hides it, and Qt deletes it later, never inside its own button's signal.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->show();
}

}  // namespace zeto
