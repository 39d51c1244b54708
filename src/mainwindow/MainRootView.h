#pragma once
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "library/LibraryModel.h"
#include "mainwindow/MainSettingsPage.h"

class QScrollArea;
class QVBoxLayout;

namespace zeto {

class HomeModel;
class HomeRecentBooks;
class MainNavigation;
class MainSidebar;
class ReadingHistoryStore;
class SettingsModel;

// What the main window shows, fixed when the coordinator builds it.
struct MainWindowContent {
    std::shared_ptr<MainNavigation> navigation;
    std::shared_ptr<HomeModel> home;
    std::shared_ptr<SettingsModel> settings;
    std::shared_ptr<ReadingHistoryStore> history;
    // The recent books the home screen offers to continue.
    std::shared_ptr<HomeRecentBooks> recent;
    // The library page's shelf (starred books and audiobooks) and what its buttons do.
    std::shared_ptr<LibraryModel> library;
    LibraryActions libraryActions;
    MainHelpActions help;
};

// The sidebar beside the page of the current destination. Each destination and settings page gets
// a page (and scroll view) of its own, so it opens at its top.
class MainRootView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidebarWidth = 220;

    // `scrolls` false lays the page out at its full height (for renders).
    MainRootView(const MainWindowContent& content, bool scrolls, QWidget* parent = nullptr);
    MainSidebar* sidebar() const { return sidebar_; }
    // The page on screen (inside the scroll view when there is one).
    QWidget* page() const { return page_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The destination's raw value followed by the open settings section's.
    QString pageIdentity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage();
    QWidget* makePage();

    MainWindowContent content_;
    bool scrolls_;
    MainSidebar* sidebar_;
    QVBoxLayout* pageArea_;
    QWidget* page_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QString shownIdentity_;
};

}  // namespace zeto
