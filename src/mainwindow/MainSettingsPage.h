#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "mainwindow/MainPageFrame.h"
#include "mainwindow/SettingsSection.h"

class QShortcut;

namespace zeto {

class MainLinkList;
class MainNavigation;
class SettingsModel;
class SettingsSearchField;
class SettingsSectionView;
class ZRButton;
class ZRText;

// A settings page inside the main window: a back button (Ctrl+[) when opened from the index, the
// section's title and its page.
class MainSettingsPage : public MainPageFrame {
    Q_OBJECT
public:
    MainSettingsPage(SettingsSection section, SettingsModel& model, std::function<void()> back,
                     QWidget* parent = nullptr);
    ZRButton* backButton() const { return back_; }
    QShortcut* backShortcut() const { return shortcut_; }
    ZRText* title() const { return title_; }
    SettingsSectionView* sectionView() const { return view_; }

private:
    ZRButton* back_ = nullptr;
    QShortcut* shortcut_ = nullptr;
    ZRText* title_;
    SettingsSectionView* view_;
};

// The sections the index offers: all but Voices, Shortcuts and Account, which are destinations.
const QList<SettingsSection>& settingsIndexSections();

// The Settings destination without a page: "Settings", a search field and the matching sections
// as links (or "No matches"); Return opens the first match.
class MainSettingsIndex : public MainPageFrame {
    Q_OBJECT
public:
    explicit MainSettingsIndex(MainNavigation& navigation, QWidget* parent = nullptr);
    SettingsSearchField* search() const { return search_; }
    MainLinkList* list() const { return list_; }
    ZRText* noMatches() const { return noMatches_; }
    QList<SettingsSection> listedSections() const { return listed_; }
    // The first three keywords joined by " · ".
    static QString subtitle(SettingsSection section);

private:
    void rebuild();
    void open(SettingsSection section);

    MainNavigation& navigation_;
    SettingsSearchField* search_;
    QWidget* results_;
    MainLinkList* list_ = nullptr;
    ZRText* noMatches_ = nullptr;
    QList<SettingsSection> listed_;
};

// What the help page does outside the window.
struct MainHelpActions {
    std::function<void()> openWebsite;
};

// The Help destination: five links to feedback, shortcuts, setup, privacy and the website.
class MainHelpView : public MainPageFrame {
    Q_OBJECT
public:
    MainHelpView(MainNavigation& navigation, MainHelpActions actions, QWidget* parent = nullptr);
    MainLinkList* list() const { return list_; }
    // Selects Settings and, only when that succeeds, opens the section.
    void openSettingsSection(SettingsSection section);
    // The website's host name between left-to-right isolates.
    static QString websiteSubtitle();

private:
    MainNavigation& navigation_;
    MainHelpActions actions_;
    MainLinkList* list_;
};

}  // namespace zeto
