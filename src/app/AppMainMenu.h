#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;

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

    // The menu last installed, for the application's windows to show.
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

}  // namespace zeto
