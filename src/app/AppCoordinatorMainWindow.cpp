// The main window (home, library, the settings pages and help) and the settings window, made on
// first use.
#include <QDesktopServices>
#include <QEvent>
#include <QMenuBar>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include "account/ContactClient.h"
#include "app/AppCoordinator.h"
#include "app/AppMainMenu.h"
#include "app/UpdateService.h"
#include "designkit/ZRFirstPaint.h"
#include "foundation/ServiceEndpoints.h"
#include "history/FrontmostAppTracker.h"
#include "history/HomeActions.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryStore.h"
#include "library/LibraryModel.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsWindowController.h"
#include "platform/log/Log.h"
#include "platform/permissions/Permissions.h"
#include "platform/x11/DesktopEntries.h"

namespace zeto {

namespace {

// Builds the main window, the settings window and the models behind them on first use, and carries
// out what the home page asks for. The callbacks given to the window lead back to the coordinator
// through a QPointer, so they do nothing once it is gone. Both windows work on one settings model,
// and the shelves read the library store through two lists that reloadShelves fills. A quick
// action that reads another application first moves this window aside, then runs.
template <typename T>
std::shared_ptr<T> borrowed(T& object) {
    // The deleter does nothing, so the pointer shares no ownership: the object has to outlive
    // everyone who holds the result. It lets members of the coordinator go where the window's
    // content wants a shared pointer.
    return std::shared_ptr<T>(&object, [](T*) {});
}

// Logs the end of the window's next paint (the turn after it, once its frame is sent) as a hop.
class FirstPaintHop : public QObject {
public:
    // The window is the parent, so the filter goes with it if no paint ever comes.
    explicit FirstPaintHop(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so later ones are neither logged nor schedule a second
            // deletion.
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                qCDebug(log::app(), "hop main window painted at %lld us",
                        log::monotonicMicroseconds());
                deleteLater();
            });
        }
        // The event is never consumed; the window paints as usual.
        return false;
    }
};

QList<HomeBook> homeBooks(const QList<LibraryBook>& books) {
    QList<HomeBook> home;
    for (const LibraryBook& book : books)
        home.append(HomeBook{book.id, book.title, book.cover, book.meta, book.hasAudiobook,
                             book.isOpenable, book.progress, !book.status.isReady(),
                             book.coverSource});
    return home;
}

}  // namespace

SettingsModel& AppCoordinator::settingsModel() {
    // Built once, with its callbacks, and handed to both windows, so a change made in one is made
    // to the same model the other uses.
    if (!settingsModel_) {
        settingsModel_ = std::make_unique<SettingsModel>(
            *settingsStore_, cloudAccount(), UpdateServiceControls::of(updates()),
            std::make_shared<ContactClient>(websiteBaseURL(), environment_.network));
        QPointer<AppCoordinator> self(this);
        settingsModel_->onClearReadingHistory = [self] {
            if (self)
                self->clearReadingHistory();
        };
        settingsModel_->onRunSetup = [self] {
            if (self)
                self->showSetup(true);
        };
        // "Restart Now" after a change of interface language.
        settingsModel_->relaunch = environment_.relaunch;
    }
    return *settingsModel_;
}

LibraryShelf& AppCoordinator::libraryShelf() {
    if (!libraryShelf_) {
        // The model comes first, as the shelf is given a bare pointer to it. The shelf also holds
        // a bare pointer to the library store, so both must outlive it.
        libraryShelfModel_ = std::make_shared<LibraryModel>();
        libraryShelf_ = std::make_unique<LibraryShelf>(
            libraryShelfModel_.get(),
            [store = libraryStore_.get()] { return store->shelfEntries(); });
    }
    return *libraryShelf_;
}

LibraryShelf& AppCoordinator::recentShelf() {
    if (!recentShelf_) {
        recentShelfModel_ = std::make_shared<LibraryModel>();
        // Lists all the store's entries, where the library shelf takes shelfEntries.
        recentShelf_ = std::make_unique<LibraryShelf>(
            recentShelfModel_.get(), [store = libraryStore_.get()] { return store->entries; });
    }
    return *recentShelf_;
}

void AppCoordinator::reloadShelves() {
    libraryShelf().reload();
    // This call also creates recentShelfModel_ on first use, so it has to come before the model's
    // books are read below.
    recentShelf().reload();
    // Null until the main window's content has been made; before that there is no home page to
    // fill.
    if (recentBooks_)
        recentBooks_->setBooks(homeBooks(recentShelfModel_->books()));
}

std::unique_ptr<MainWindowController> AppCoordinator::makeMainWindowController() {
    QPointer<AppCoordinator> self(this);
    // Wraps a member function as a callback that checks the coordinator first:
    // bound(&AppCoordinator::toggleStar) called with an id runs toggleStar(id), or nothing once
    // the coordinator is gone. The generic arguments let one helper serve callbacks of different
    // signatures.
    const auto bound = [self](auto operation) {
        return [self, operation](auto&&... arguments) {
            if (self)
                ((*self).*operation)(std::forward<decltype(arguments)>(arguments)...);
        };
    };
    MainWindowContent content;
    content.navigation =
        std::make_shared<MainNavigation>(settingsModel().accountModel() != nullptr);
    HomeActions home;
    home.perform = bound(&AppCoordinator::performHomeQuickAction);
    home.openBook = bound(&AppCoordinator::openAudiobook);
    home.showLibrary = [self] {
        if (self)
            self->showMainWindow(QStringLiteral("library"));
    };
    home.reread = bound(&AppCoordinator::rereadHistoryEntry);
    home.deleteEntry = [self](const QUuid& id) {
        if (self)
            self->historyStore_->deleteEntry(id);
    };
    home.tryIt = bound(&AppCoordinator::readGreeting);
    home.showHistorySettings = bound(&AppCoordinator::showHistorySettings);
    content.home = std::make_shared<HomeModel>(QDateTime::currentDateTime(), home);
    content.settings = borrowed(settingsModel());
    content.history = borrowed(*historyStore_);
    // Held here as well as by the content, so that reloadShelves can go on filling the list the
    // home page shows.
    recentBooks_ = std::make_shared<HomeRecentBooks>();
    content.recent = recentBooks_;
    // Called for its effect: it creates libraryShelfModel_, which would otherwise still be null on
    // the next line if no shelf had been used yet.
    libraryShelf();
    content.library = libraryShelfModel_;
    content.libraryActions.open = bound(&AppCoordinator::openAudiobook);
    content.libraryActions.toggleStar = bound(&AppCoordinator::toggleStar);
    content.libraryActions.reveal = [self](const QUrl& url) {
        if (self)
            self->revealInFileManager(url.toLocalFile());
    };
    content.libraryActions.remove = bound(&AppCoordinator::deleteAudiobook);
    // Without a file the conversion opens the file panel; convertFile below hands over the one it
    // was given.
    content.libraryActions.convert = [self] {
        if (self)
            self->beginAudiobookConversion(std::nullopt);
    };
    content.libraryActions.convertFile = [self](const QUrl& url) {
        if (self)
            self->beginAudiobookConversion(url);
    };
    content.help.openWebsite = [] { QDesktopServices::openUrl(websiteBaseURL()); };
    auto controller =
        std::make_unique<MainWindowController>(std::move(content), *environment_.defaults);
    controller->onTelemetryDisclosureShown = [self] {
        if (self)
            self->recordTelemetryDisclosureShown();
    };
    return controller;
}

void AppCoordinator::performHomeQuickAction(HomeQuickAction action) {
    // A document is chosen in a panel and needs neither permission nor another application in
    // front, so the window stays where it is.
    if (action == HomeQuickAction::document) {
        runHomeQuickAction(action);
        return;
    }
    // A read that cannot start for a missing permission says so over this window, which stays.
    const bool permitted = action == HomeQuickAction::selection
                               ? environment_.permissions->isAccessibilityTrusted()
                               : environment_.permissions->isScreenRecordingGranted();
    if (!permitted) {
        runHomeQuickAction(action);
        return;
    }
    // The other application's screen or selection is what gets read: the window steps aside and
    // gives the focus back first.
    QPointer<AppCoordinator> self(this);
    const auto run = [self, action] {
        if (self)
            self->runHomeQuickAction(action);
    };
    // With no main window there is nothing to move, and the action simply runs after the delay.
    if (mainWindow_)
        mainWindow_->stepAside(environment_.frontApplication, frontmostApps_->lastExternalApp(),
                               run);
    else
        QTimer::singleShot(MainWindowController::kStepAsideDelayMs, this, run);
}

void AppCoordinator::runHomeQuickAction(HomeQuickAction action) {
    switch (action) {
        case HomeQuickAction::fullScreen:
            readFullScreen();
            return;
        case HomeQuickAction::region: {
            QPointer<AppCoordinator> self(this);
            beginRegionRead([self](std::optional<QRectF> rect, const screen::Screen& screen) {
                if (!self)
                    return;
                // Cancelled: nothing is read, and the window that stepped aside comes back.
                if (!rect && self->mainWindow_) {
                    self->mainWindow_->show();
                    return;
                }
                // The rectangle can still be empty here, when there is no main window to bring
                // back; it is passed on as it came.
                self->readRegion(rect, screen);
            });
            return;
        }
        case HomeQuickAction::selection:
            readSelection();
            return;
        case HomeQuickAction::document:
            openDocumentFromMenu();
            return;
    }
}

void AppCoordinator::openSettings() {
    // The window is made once and then shown again, so its handler, menu bar and size are set a
    // single time.
    if (!settingsWindow_) {
        settingsWindow_ =
            std::make_unique<SettingsWindowController>(settingsModel(), *environment_.defaults);
        QPointer<AppCoordinator> self(this);
        settingsWindow_->onTelemetryDisclosureShown = [self] {
            if (self)
                self->recordTelemetryDisclosureShown();
        };
        // The window grows by the menu bar, so its content keeps its size.
        QWidget* window = settingsWindow_->window();
        // No menu bar may come back, and then the size is left alone. The content's fixed size is
        // the base, so a bar 24 pixels high makes the window 24 pixels taller.
        if (const QMenuBar* bar = attachMainMenu(window))
            window->resize(SettingsWindowController::kContentSize +
                           QSize(0, bar->sizeHint().height()));
    }
    settingsWindow_->show();
}

// The main window is opened seconds after the start, if at all; its first paint in this process
// would find, shape and draw every face of the kit and read the symbols' drawings. That is done a
// second after the start, a step of a few milliseconds a turn of the event loop (after the ready
// card and what the start itself queued), and the applications' entries (the history rows' icons)
// are read on a pool thread.
void AppCoordinator::prepareMainWindowWhenIdle() {
    // A second call does nothing, so the preparation and the reading of the entries are scheduled
    // once.
    if (firstPaint_)
        return;
    firstPaint_ = std::make_unique<ZRFirstPaintPreparation>();
    firstPaint_->startWhenIdle(std::chrono::seconds(1));
    // Tied to this object, so the timer doesn't fire after the coordinator is gone. The pool job
    // captures nothing, and the entry it finds is dropped: the lookup is made for the loading it
    // causes.
    QTimer::singleShot(std::chrono::seconds(1), this, [] {
        QThreadPool::globalInstance()->start(
            [] { x11::DesktopEntries::shared().entryForID(QStringLiteral("zetoreader")); });
    });
}

void AppCoordinator::showMainWindow(const std::optional<QString>& destination) {
    qCDebug(log::app(), "hop main window asked at %lld us", log::monotonicMicroseconds());
    if (!mainWindow_) {
        mainWindow_ = makeMainWindowController();
        attachMainMenu(mainWindow_->window());
    }
    // Only while debug logging is on, and only for a hidden window, since the next paint of a
    // visible one would not measure its opening. The window owns the object, which deletes itself
    // after the paint.
    if (log::app().isDebugEnabled() && !mainWindow_->window()->isVisible())
        new FirstPaintHop(mainWindow_->window());
    // Done before the window shows, so that it opens with the current books:
    // refreshRecentDocuments passes the shelves over while it is hidden, and a window just made
    // has an empty recent list.
    reloadShelves();
    // Stays empty when no destination was asked for, and show is told so.
    std::optional<MainDestination> target;
    if (destination)
        target = mainDestinationFromRawValue(*destination);
    mainWindow_->show(target);
    qCDebug(log::app(), "hop main window shown at %lld us", log::monotonicMicroseconds());
}

// The history switch lives in About & privacy.
void AppCoordinator::showHistorySettings() {
    if (!mainWindow_)
        return;
    MainNavigation& navigation = *mainWindow_->content().navigation;
    // The section is set only if the navigation accepted the move to settings.
    if (navigation.select(MainDestination::settings))
        navigation.setSettingsSection(SettingsSection::about);
    mainWindow_->show();
}

void AppCoordinator::openLibraryWindow() {
    // The word has to be one that mainDestinationFromRawValue knows, as showMainWindow turns it
    // into a destination.
    showMainWindow(QStringLiteral("library"));
}

void AppCoordinator::openHomeWindow() {
    showMainWindow(QStringLiteral("home"));
}

}  // namespace zeto
