#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
class QWidget;

namespace zeto {

// The two commands of the application's own menu that need the coordinator.
struct AppMenuCommands {
    std::function<void()> openSettings;
    // Given a main-window destination's raw value ("home", "library", ...).
    std::function<void(const QString&)> openMainWindow;
};

// The target of the menu items the application handles itself; one for the run.
class AppMenuCommandTarget {
public:
    static AppMenuCommandTarget& shared();
    ~AppMenuCommandTarget();

    std::optional<AppMenuCommands> commands;

    void openSettings();
    // The item's data names the destination; anything that is not one is ignored.
    void go(const QAction* sender);

    // The menu last installed; each window shows its items through `attachMainMenu`.
    QMenuBar* mainMenu() const { return menu_.get(); }
    void setMainMenu(std::unique_ptr<QMenuBar> menu);

private:
    std::unique_ptr<QMenuBar> menu_;
};

// The main-window destinations the Go and Help items name, by raw value.
bool isMainDestination(const QString& raw);

// Builds the application's own menu, the full one with `commands`, the minimal one (the
// application menu's Hide and Quit, Edit, Window) without, and installs it.
void installMainMenu(std::optional<AppMenuCommands> commands);

// Gives `window` the application's menu: a menu bar of its own, at the top of its layout, over
// the installed menu's items (the desktop's global menu takes it where there is one). Its key
// equivalents work while that window is active. The bar, or none before a menu is installed.
QMenuBar* attachMainMenu(QWidget* window);

}  // namespace zeto
