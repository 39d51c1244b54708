#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/SettingsSection.h"

class QScrollArea;
class QVBoxLayout;

namespace zeto {

class Defaults;
class NavigationRow;
class SettingsModel;
class SettingsNavigation;
class SettingsSearchField;
class SettingsSectionView;
class ZRText;

// The settings window's sidebar: the search field, the sections that match it (or "No
// matches"); a row selects its section, Return selects the first match.
class SettingsSidebar : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSidebar(SettingsNavigation& navigation, QWidget* parent = nullptr);
    SettingsSearchField* search() const { return search_; }
    const QList<NavigationRow*>& rows() const { return rows_; }
    QList<SettingsSection> shownSections() const { return shown_; }
    ZRText* noMatches() const { return noMatches_; }

private:
    void rebuild();
    void refreshSelection();

    SettingsNavigation& navigation_;
    SettingsSearchField* search_;
    QVBoxLayout* rowsLayout_;
    QList<NavigationRow*> rows_;
    QList<SettingsSection> shown_;
    ZRText* noMatches_ = nullptr;
};

// The sidebar, a divider and the chosen section's page (in a scroll view that starts at the top
// for every section, when `scrolls`).
class SettingsRootView : public QWidget {
    Q_OBJECT
public:
    SettingsRootView(SettingsModel& model, SettingsNavigation& navigation, bool scrolls,
                     QWidget* parent = nullptr);
    SettingsSidebar* sidebar() const { return sidebar_; }
    SettingsSectionView* sectionView() const { return sectionView_; }
    ZRText* pageTitle() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* page() const { return page_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSection();

    SettingsModel& model_;
    SettingsNavigation& navigation_;
    bool scrolls_;
    SettingsSidebar* sidebar_;
    QVBoxLayout* pageArea_;
    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    ZRText* title_ = nullptr;
    SettingsSectionView* sectionView_ = nullptr;
};

// Owns the settings window: made once over the shared model and kept; closing hides it.
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kContentSize{860, 640};
    static constexpr QSize kMinimumSize{760, 480};
    static constexpr QSize kMaximumSize{1280, 1600};

    // The defaults remember the last section and must outlive the controller.
    SettingsWindowController(SettingsModel& model, Defaults& defaults, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Called whenever the About & privacy page is on screen in the visible window.
    std::function<void()> onTelemetryDisclosureShown;

    void show(std::optional<SettingsSection> section = std::nullopt);
    void checkDisclosureShown();

    QWidget* window() const { return window_.get(); }
    SettingsNavigation& navigation() const { return *navigation_; }
    SettingsRootView* rootView() const { return root_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void becameKey();

    SettingsModel& model_;
    std::unique_ptr<SettingsNavigation> navigation_;
    std::unique_ptr<QWidget> window_;
    SettingsRootView* root_;
};

// The centre of `size` on the primary screen's visible frame: the screen whose frame starts at
// (0, 0), else Qt's primary screen, else the first; none without screens.
std::optional<QPoint> centredOnPrimaryScreen(const QSize& frameSize);

}  // namespace zeto
