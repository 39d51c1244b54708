#pragma once
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/CoordinatorEnvironment.h"

namespace zeto {

class AppCoordinator;
class ReadyHUD;
class TrayController;

// Finishes launching the interactive application: the application's fonts, the tray icon and,
// when it is the first screen due, the ready card, then, on the next turn of the event loop, the
// minimal main menu and the one coordinator, which it owns until the process ends. Forwards the
// application's end to the coordinator's quit path, and documents handed over to it.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // The defaults and permissions the launch decides the first screen from; none: the
    // coordinator decides it.
    using BasicsMaker = std::function<LaunchBasics()>;
    // The rest of the environment, around the basics made before.
    using EnvironmentMaker = std::function<CoordinatorEnvironment(LaunchBasics)>;

    explicit AppDelegate(EnvironmentMaker makeEnvironment = makeDesktopEnvironment,
                         BasicsMaker makeBasics = makeDesktopLaunchBasics,
                         QObject* parent = nullptr);
    ~AppDelegate() override;

    // Shows the tray icon, and the ready card when no wizard or permission page is due, and
    // leaves the rest to the next turn of the event loop; whatever needs the coordinator sooner
    // (the tray's menu opening, a document handed over, the card's Open Settings…) builds it
    // then.
    void applicationDidFinishLaunching();
    // The application is about to end: the coordinator saves what the quit saves.
    void applicationWillTerminate();
    // The session asked the process to end (SIGTERM, SIGINT): the Quit item's path.
    void terminationRequested();
    // Documents handed to the application (its command line): the first is opened, once the
    // coordinator exists; before that, and for the others, nothing happens.
    void openURLs(const QList<QUrl>& urls);

    AppCoordinator* coordinator() const { return coordinator_.get(); }
    // The tray the launch showed: the delegate's until the coordinator takes it over.
    TrayController* tray() const;

private:
    // The ready card, when it is the first screen due.
    void showReadyCard();
    // The coordinator and its start; once, and never after a quit was asked.
    void finishLaunching();

    EnvironmentMaker makeEnvironment_;
    BasicsMaker makeBasics_;
    LaunchBasics basics_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<ReadyHUD> readyCard_;
    bool readyCardNotice_ = false;
    std::unique_ptr<AppCoordinator> coordinator_;
    bool launched_ = false;
    bool quitAsked_ = false;
};

}  // namespace zeto
