// The library: its store, the tray's recent documents, and the document commands, which open,
// continue and finish document reads once the documents' coordinator work is built (until then
// those commands do nothing).
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "app/AppCoordinator.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "library/LibraryStore.h"
#include "platform/log/Log.h"
#include "player/MenuBarController.h"
#include "player/RecentDocumentItem.h"

namespace zeto {

namespace {

constexpr int kRecentDocuments = 20;

// 45 or more characters keep their first 22 and last 21 around an ellipsis.
QString shortTitle(const QString& title) {
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    for (qsizetype at = 0; at >= 0 && at < title.size(); at = finder.toNextBoundary())
        starts.append(at);
    if (starts.size() < 45)
        return title;
    return title.left(starts[22]) + QChar(0x2026) + title.mid(starts[starts.size() - 21]);
}

}  // namespace

std::unique_ptr<LibraryStore> AppCoordinator::makeLibraryStore() {
    const QString file = environment_.libraryFileURL.isEmpty() ? LibraryStore::defaultFileURL()
                                                               : environment_.libraryFileURL;
    auto store = std::make_unique<LibraryStore>(file);
    store->entries = LibraryStore::load(file);
    return store;
}

RecentDocumentItem AppCoordinator::recentDocumentItem(const LibraryEntry& entry) const {
    const QString name = QChar(0x2068) + shortTitle(entry.title) + QChar(0x2069);
    const bool reachable = QFileInfo::exists(entry.path);
    QString label;
    if (!reachable)
        label = formatted(localizedString(QStringLiteral("%@ · file not found")), {name});
    else if (!entry.isFinished)
        label = formatted(localizedString(QStringLiteral("%@ · section %d of %d")),
                          {name, entry.sectionIndex + 1, entry.fingerprint.sectionCount});
    else
        label = formatted(localizedString(QStringLiteral("%@ · finished")), {name});
    return RecentDocumentItem{entry.id, label, QFileInfo::exists(entry.path), entry.isStarred};
}

void AppCoordinator::refreshRecentDocuments() {
    QList<RecentDocumentItem> items;
    for (const LibraryEntry& entry : libraryStore_->entries.mid(0, kRecentDocuments))
        items.append(recentDocumentItem(entry));
    menuBar_->setRecentDocuments(items);
    // The main window's shelves are reloaded here once the main window exists.
}

// Seam: the documents' coordinator work (opening, the recent list's commands, continuous reads)
// installs these.
void AppCoordinator::installDocumentMenuHandlers() {
    menuBar_->onOpenDocument = [] {};
    menuBar_->onOpenRecentDocument = [](const QUuid&) {};
    menuBar_->onClearRecentDocuments = [] {};
    menuBar_->onToggleStarRecentDocument = [](const QUuid&) {};
}

// Seam: the session's document callbacks (section started, progress, finished).
void AppCoordinator::installDocumentSessionHandlers() {}

}  // namespace zeto
