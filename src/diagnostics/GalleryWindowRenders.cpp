// The gallery's window renders: the main window's pages, the library shelf and the audiobook
// player, all over sample content.
#include <QScrollArea>
#include <cmath>

#include "account/CloudAccount.h"
#include "audiobooks/AudiobookPlayerModel.h"
#include "audiobooks/AudiobookPlayerView.h"
#include "diagnostics/GallerySampleData.h"
#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/UIGallery.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryStore.h"
#include "library/DocumentCovers.h"
#include "library/LibraryView.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "mainwindow/SettingsModel.h"

namespace zeto::UIGallery {
namespace {

// Main-window pages are drawn 1000 wide and at least 700 tall. 780 is the narrow width at which
// renderFullPage measures a page a second time without drawing it.
constexpr int kMainWidth = 1000;
constexpr int kMainLeastHeight = 700;
constexpr int kMainMinimumWidth = 780;

// Every slot holds a callable that does nothing, so an action fired while a view is being rendered
// has something valid to call and changes nothing. The list is positional and must follow the
// member order of LibraryActions.
LibraryActions inertLibraryActions() {
    return {
        [](const QUuid&) {}, [](const QUuid&) {}, [](const QUrl&) {}, [](const QUuid&) {}, [] {},
        [](const QUrl&) {}};
}

// Positional like the library's list: the parameter types have to line up with the members of
// HomeActions.
HomeActions inertHomeActions() {
    return {[](HomeQuickAction) {},
            [](const QUuid&) {},
            [] {},
            [](const ReadingHistoryEntry&) {},
            [](const QUuid&) {},
            [] {},
            [] {}};
}

// The braces fill HomeBook by position, so the order here must follow its fields. The flag after
// the progress is the negated readiness: a book whose status is not ready passes true.
HomeBook homeBook(const LibraryBook& b) {
    return {b.id,           b.title,      b.cover,    b.meta,
            b.hasAudiobook, b.isOpenable, b.progress, !b.status.isReady(),
            b.coverSource};
}

// A settings model over the first scenario's stub store, with no update service; it owns the
// store it reads.
struct MainSettings {
    // Declared before the model because members are destroyed in reverse order: the struct lets go
    // of its model before the store that model was built on.
    StubSettings stub;
    std::shared_ptr<SettingsModel> model;
    std::shared_ptr<CloudAccount> account;
};

// Empty when the stub store cannot be made; renderMainWindow then reports a failed row for each of
// its pages.
std::optional<MainSettings> makeMainSettings() {
    const Scenario scenario = scenarios().first();
    std::optional<StubSettings> stub = stubSettingsStore(scenario);
    if (!stub)
        return std::nullopt;
    // The store moves into the struct before the model is built over it. Returning the struct
    // moves only smart pointers, so the store stays at the address the model was given.
    MainSettings settings{std::move(*stub), nullptr, scenario.account};
    settings.model = std::make_shared<SettingsModel>(*settings.stub.store, scenario.account,
                                                     nullptr, offlineContactClient());
    // Answers yes on every machine, so the settings page does not vary with what is installed
    // where the gallery runs.
    settings.model->isHebrewOCRAvailable = [] { return true; };
    return settings;
}

// Makes a new navigation, home, recent and library object on each call, so a page selected for one
// render does not carry over to the next. The settings model is the one from the argument and is
// shared by all the pages.
MainWindowContent mainContent(const MainSettings& settings, bool withHistory) {
    MainWindowContent content;
    content.navigation = std::make_shared<MainNavigation>(settings.account != nullptr);
    content.home = std::make_shared<HomeModel>(referenceMoment(), inertHomeActions());
    content.settings = settings.model;
    content.history = withHistory ? sampleHistoryStore(referenceMoment()) : emptyHistoryStore();
    content.recent = std::make_shared<HomeRecentBooks>();
    // Without history the recent list stays as constructed. With it, mid(0, 4) takes the first
    // four sample books, or fewer if there are not that many.
    if (withHistory) {
        QList<HomeBook> recent;
        for (const LibraryBook& b : sampleBooks().mid(0, 4)) recent.append(homeBook(b));
        content.recent->setBooks(recent);
    }
    content.library = std::make_shared<LibraryModel>(sampleBooks());
    content.libraryActions = inertLibraryActions();
    content.help = MainHelpActions{[] {}};
    return content;
}

}  // namespace

// A row with a name and a reason only, for a render that never took place: nothing is measured and
// no picture is written.
Report failedRow(const QString& name, const QString& why) {
    Report row;
    row.name = name;
    row.failure = why;
    return row;
}

// Without a size the window fits itself to its content. The sizing has to come before measure and
// writeSnapshot, because both work on the window as it stands at that moment. Callers pass a view
// made with new and do not delete it themselves.
Report renderWindow(QWidget* view, std::optional<QSize> size, const QString& name,
                    const QString& folder, const QString& label) {
    GalleryWindow window(view);
    if (size)
        window.setContentSize(*size);
    else
        window.fitToContent();
    Report row;
    row.name = name;
    measure(&window, row);
    writeSnapshot(&window, folder, label, row);
    return row;
}

// Draws a page at its full height, so that content below the least height is in the picture too.
// Returns one row, plus an "@min" row when the page does not fit the minimum width.
QList<Report> renderFullPage(QWidget* root, const PageSizes& sizes, const QString& name,
                             const QString& folder, const QString& label) {
    GalleryWindow window(root);
    // The window first takes the page width at the least height, then grows if the root needs more
    // at that width. With a least height of 700, a page needing 950 is drawn at 950 and one
    // needing 500 stays at 700.
    window.setContentSize({sizes.width, sizes.leastHeight});
    const QSize page = fittingSize(root, sizes.width);
    const int height = std::max(sizes.leastHeight, page.height());
    window.setContentSize({sizes.width, height});
    Report row;
    row.name = name;
    // The given height is the one after growing, so it is never below the wanted height. Only a
    // wanted width above the page width can show up as a shortfall in this row.
    row.given = QSizeF(sizes.width, height);
    row.wanted = QSizeF(page);
    writeSnapshot(&window, folder, label, row);
    QList<Report> rows{row};
    // Measured after the snapshot is written, so the narrow width cannot influence the picture.
    const QSize least = fittingSize(root, sizes.minimumWidth);
    // One pixel of slack: at a minimum of 780, a root needing 781 passes and one needing 782 adds
    // a row. That row has no picture, and its given height copies the wanted one, so the two sizes
    // differ in width alone.
    if (least.width() > sizes.minimumWidth + 1) {
        Report min;
        min.name = name + QStringLiteral("@min");
        min.given = QSizeF(sizes.minimumWidth, least.height());
        min.wanted = QSizeF(least);
        rows.append(min);
    }
    return rows;
}

QList<Report> renderMainPage(const MainWindowContent& content, const QString& name,
                             const QString& folder, const QString& label) {
    return renderFullPage(new MainRootView(content, false),
                          {kMainWidth, kMainLeastHeight, kMainMinimumWidth}, name, folder, label);
}

QList<Report> renderMainWindow(const QString& folder, const QString& label) {
    // These must stay the same as the names used by the renders below, since they stand in for
    // those rows when there is no private store.
    static const char* const names[] = {"main-home",     "main-home-empty",     "main-library",
                                        "main-settings", "main-settings-about", "main-voices",
                                        "main-help"};
    // Declared ahead of every page's content, so the store it owns outlives the views and contents
    // that share its model.
    std::optional<MainSettings> settings = makeMainSettings();
    if (!settings) {
        QList<Report> rows;
        for (const char* name : names)
            rows.append(failedRow(QString::fromLatin1(name), QStringLiteral("no private store")));
        return rows;
    }
    QList<Report> rows;
    rows += renderMainPage(mainContent(*settings, true), "main-home", folder, label);
    rows += renderMainPage(mainContent(*settings, false), "main-home-empty", folder, label);
    {
        MainWindowContent content = mainContent(*settings, false);
        content.navigation->select(MainDestination::library);
        // The library page keeps a fixed window size instead of growing to its full height as
        // renderMainPage would make it.
        auto* root = new MainRootView(content, true);
        GalleryWindow window(root);
        window.setContentSize({kMainWidth, kMainLeastHeight});
        Report row;
        row.name = QStringLiteral("main-library");
        // Compares the viewport with what the scrolled widget needs at the viewport's width, and
        // marks the row as scrolling because a taller content is expected there. If there is no
        // scroll area or it holds no widget, the window is measured as a whole.
        if (QScrollArea* scroll = root->scrollArea(); scroll && scroll->widget()) {
            row.given = scroll->viewport()->size();
            row.wanted = fittingSize(scroll->widget(), scroll->viewport()->width());
            row.scrolling = true;
        } else {
            measure(&window, row);
        }
        writeSnapshot(&window, folder, label, row);
        rows.append(row);
    }
    {
        MainWindowContent content = mainContent(*settings, false);
        content.navigation->select(MainDestination::settings);
        rows += renderMainPage(content, "main-settings", folder, label);
    }
    {
        MainWindowContent content = mainContent(*settings, false);
        // The section is set only when select reports that the settings page was accepted.
        if (content.navigation->select(MainDestination::settings))
            content.navigation->setSettingsSection(SettingsSection::about);
        rows += renderMainPage(content, "main-settings-about", folder, label);
    }
    for (const auto& [destination, name] : {std::pair{MainDestination::voices, "main-voices"},
                                            std::pair{MainDestination::help, "main-help"}}) {
        MainWindowContent content = mainContent(*settings, false);
        content.navigation->select(destination);
        rows += renderMainPage(content, QString::fromLatin1(name), folder, label);
    }
    return rows;
}

QList<Report> renderLibrary(const QString& folder, const QString& label) {
    const QList<LibraryBook> books = sampleBooks();
    // Two converting books, given 0.35 and 0.8, one with a Hebrew and one with an English title,
    // go ahead of the sample books.
    QList<LibraryBook> converting = {
        convertingBook(QStringLiteral(u"מדריך הטרמפיסט לגלקסיה"), 0.35),
        convertingBook(QStringLiteral("Pride and Prejudice"), 0.8)};
    converting += books;
    struct Row {
        const char* name;
        QList<LibraryBook> books;
        LibraryFilter filter;
        std::optional<QUuid> revealed;
    };
    // The "books" case reveals the first sample book, so sampleBooks must return at least one.
    const QList<Row> table = {{"empty", {}, LibraryFilter::all, std::nullopt},
                              {"books", books, LibraryFilter::all, books.first().id},
                              {"converting", converting, LibraryFilter::all, std::nullopt},
                              {"starred", books, LibraryFilter::starred, std::nullopt}};
    QList<Report> rows;
    for (const Row& r : table) {
        // The model lives for one turn of the loop and the view holds its address, so the
        // rendering has to be finished within that turn.
        LibraryModel model(r.books, r.filter);
        auto* view = new LibraryView(&model, inertLibraryActions());
        view->setRevealedBook(r.revealed);
        rows.append(renderWindow(view, QSize(780, 620),
                                 QStringLiteral("library-") + QString::fromLatin1(r.name), folder,
                                 label));
    }
    return rows;
}

QList<Report> renderAudiobookPlayers(const QString& folder, const QString& label) {
    const QString title = QStringLiteral(u"הנסיך הקטן");
    // Ascending chapter starts, the last one below the 6884 passed to the model. The time 2412
    // falls in the fourth chapter (2015 to 2900) and 5530 in the eighth (5210 to 6100).
    const QList<double> starts = {0, 610, 1340, 2015, 2900, 3620, 4480, 5210, 6100};
    struct Row {
        const char* name;
        bool playing;
        bool chapters;
        double time;
    };
    QList<Report> rows;
    for (const Row& r : {Row{"playing", true, false, 2412}, Row{"paused", false, false, 5530},
                         Row{"chapters", true, true, 2412}}) {
        // Compares the text of the name rather than its pointer. The paused case alone gets 1.35
        // in place of 1.0.
        const bool paused = QLatin1String(r.name) == QLatin1String("paused");
        AudiobookPlayerModel model(title, drawnCoverImage(title), starts, 6884, r.time, r.playing,
                                   paused ? 1.35 : 1.0, true);
        model.setShowsChapters(r.chapters);
        auto* view = new AudiobookPlayerView(&model, AudiobookPlayerActions::none());
        // No size is given, so each player window takes the size its own content asks for, and the
        // chapters case may differ from the others.
        rows.append(renderWindow(view, std::nullopt,
                                 QStringLiteral("audiobook-player-") + QString::fromLatin1(r.name),
                                 folder, label));
    }
    return rows;
}

}  // namespace zeto::UIGallery
