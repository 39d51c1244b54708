#pragma once
#include <QObject>
#include <functional>
#include <memory>

#include "setup/SetupEnvironment.h"
#include "setup/SetupStateStore.h"

namespace zeto {

class Defaults;
class ReadyHUD;
class SetupWindowController;

// The application's side of setup: the progress kept in its defaults with the launch rule applied
// once, the one wizard window (at start-up without cancelling, from "Run setup again" with it)
// and the ready card. Main thread.
class SetupLauncher : public QObject {
    Q_OBJECT
public:
    // `environment` gives the account, settings, permissions and quit of every wizard this opens;
    // its setup store is this launcher's. The defaults must outlive the launcher.
    SetupLauncher(Defaults& defaults, SetupEnvironment environment, QObject* parent = nullptr);
    ~SetupLauncher() override;

    SetupStateStore& state() { return state_; }
    // The wizard while its window exists.
    SetupWindowController* window() const { return window_.get(); }
    ReadyHUD& readyCard();
    // A ready card shown before this launcher existed becomes its card.
    void adoptReadyCard(std::unique_ptr<ReadyHUD> card);

    // Setup was never completed, or a step waits to be resumed.
    bool needsSetup() const { return state_.needsSetup(); }
    // Opens the wizard at the saved resume step, or brings the open one to the front.
    void show(bool canCancel);
    // The wizard at start-up when the launch rule asks for it; true when it opened.
    bool showAtLaunchIfNeeded();
    // When the wizard shows its finishing page, runs that page's try-it reading in place of a
    // read; true when it did.
    bool runTryItDemo();

    // After the wizard ended and its window went; `firstRun`: setup had never been completed
    // when it opened, and now is.
    std::function<void(bool completed, bool firstRun)> onFinished;

private:
    void finished(bool completed, bool firstRun);

    SetupStateStore state_;
    SetupEnvironment environment_;
    std::unique_ptr<SetupWindowController> window_;
    std::unique_ptr<ReadyHUD> readyCard_;
};

}  // namespace zeto
