/*
 * Puts the sidebar beside one page and swaps that page as MainNavigation changes. Both navigation
 * signals lead to showPage, which compares pageIdentity with the identity last shown and, if they
 * differ, empties the page area and asks makePage for a new page. The sidebar and the settings and
 * help pages change the shared navigation rather than this view, and its signals bring the change
 * here.
 */
#include "mainwindow/MainRootView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSidebar.h"
#include "foundation/Hotkey.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "history/HomeView.h"
#include "library/LibraryView.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainSidebar.h"
#include "mainwindow/PageScrollArea.h"
#include "mainwindow/SettingsModel.h"

namespace zeto {
namespace {

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::separator));
    }
};

// The library's own page, 24 points below the top.
QWidget* libraryPage(LibraryModel* model, const LibraryActions& actions) {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 24, 0, 0);
    layout->addWidget(new LibraryView(model, actions, page));
    return page;
}

}  // namespace

MainRootView::MainRootView(const MainWindowContent& content, bool scrolls, QWidget* parent)
    : QWidget(parent), content_(content), scrolls_(scrolls) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* sidebarBackground = new ZRSidebarBackground(this);
    sidebarBackground->setFixedWidth(kSidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(sidebarBackground);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebar_ = new MainSidebar(*content_.navigation, sidebarBackground);
    sidebarLayout->addWidget(sidebar_);
    row->addWidget(sidebarBackground);
    row->addWidget(new Divider(this));
    pageArea_ = new QVBoxLayout();
    pageArea_->setContentsMargins(0, 0, 0, 0);
    // Only the page area stretches: a view 1000 wide leaves it 1000 - 220 - 1 = 779.
    row->addLayout(pageArea_, 1);
    connect(content_.navigation.get(), &MainNavigation::destinationChanged, this,
            &MainRootView::showPage);
    connect(content_.navigation.get(), &MainNavigation::settingsSectionChanged, this,
            &MainRootView::showPage);
    // No signal has come yet, so the first page is built by a direct call.
    showPage();
}

QString MainRootView::pageIdentity() const {
    const MainNavigation& navigation = *content_.navigation;
    const auto section = navigation.settingsSection();
    // The settings index is "settings" alone; an open section adds its own raw value, so moving
    // between sections counts as a new page.
    return rawValue(navigation.destination()) + (section ? rawValue(*section) : QString());
}

void MainRootView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
}

// Picks the page from the navigation's current state. It comes back without a parent, so the
// caller has to place it.
QWidget* MainRootView::makePage() {
    MainNavigation& navigation = *content_.navigation;
    SettingsModel& settings = *content_.settings;
    switch (navigation.destination()) {
        case MainDestination::home:
            return new HomeView(*content_.home, settings.store(), *content_.history,
                                *content_.recent,
                                [](const Hotkey& hotkey) { return hotkey.displayString(); });
        case MainDestination::library:
            return libraryPage(content_.library.get(), content_.libraryActions);
        case MainDestination::voices:
            // An empty back function gives the page no back button or shortcut, since it is a
            // destination of its own.
            return new MainSettingsPage(SettingsSection::voices, settings, {});
        case MainDestination::shortcuts:
            return new MainSettingsPage(SettingsSection::shortcuts, settings, {});
        case MainDestination::account:
            return new MainSettingsPage(SettingsSection::account, settings, {});
        case MainDestination::settings:
            if (const auto section = navigation.settingsSection()) {
                // The page holds the navigation weakly: its back function doesn't prolong the
                // navigation's life and does nothing once that has gone.
                std::weak_ptr<MainNavigation> weak = content_.navigation;
                return new MainSettingsPage(*section, settings, [weak] {
                    if (auto n = weak.lock())
                        n->setSettingsSection(std::nullopt);
                });
            }
            return new MainSettingsIndex(navigation);
        case MainDestination::help:
            return new MainHelpView(navigation, content_.help);
    }
    return new QWidget();
}

void MainRootView::showPage() {
    const QString identity = pageIdentity();
    // Choosing the destination already on screen signals again but keeps the identity, so the page
    // stays with its scroll position.
    if (page_ && identity == shownIdentity_)
        return;
    shownIdentity_ = identity;
    removeLayoutItems(pageArea_);
    // The old scroll area has just left the layout, so the pointer is cleared; it stays null for a
    // page placed directly.
    scroll_ = nullptr;
    page_ = makePage();
    if (content_.navigation->destination() == MainDestination::library || !scrolls_) {
        pageArea_->addWidget(page_);
        return;
    }
    scroll_ = makePageScrollArea(page_);
    scroll_->setObjectName(identity);
    pageArea_->addWidget(scroll_);
}

}  // namespace zeto
