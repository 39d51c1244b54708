/*
 * Owns the setup progress, the single wizard window and the ready card. show() creates the window
 * and hooks its end to finished(), which lets the window go before telling the owner through
 * onFinished.
 */
#include "setup/SetupLauncher.h"

#include <QLayout>
#include <QPointer>

#include "foundation/SettingsStore.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupDoneModel.h"
#include "setup/SetupWindowController.h"

namespace zeto {

SetupLauncher::SetupLauncher(Defaults& defaults, SetupEnvironment environment, QObject* parent)
    : QObject(parent), state_(defaults), environment_(std::move(environment)) {
    // Replaces any store the caller put in, so the wizard and the launch rule work on the same
    // state.
    environment_.setupState = &state_;
    applySetupLaunchRule(state_, SettingsStore::hasSavedSettings(defaults));
}

SetupLauncher::~SetupLauncher() = default;

ReadyHUD& SetupLauncher::readyCard() {
    if (!readyCard_)
        readyCard_ = std::make_unique<ReadyHUD>();
    return *readyCard_;
}

void SetupLauncher::adoptReadyCard(std::unique_ptr<ReadyHUD> card) {
    readyCard_ = std::move(card);
}

void SetupLauncher::show(bool canCancel) {
    // An open wizard keeps the `canCancel` it was made with; the argument counts only when a new
    // one is built.
    if (!window_) {
        // Read before the wizard runs, because completing setup may fill in the version that this
        // tests.
        const bool firstRun = !state_.state().completedVersion;
        window_ = SetupWindowController::make(environment_, state_.state().resumeStep, canCancel);
        QPointer<SetupLauncher> self(this);
        window_->onFinished = [self, firstRun](bool completed) {
            if (self)
                self->finished(completed, firstRun);
        };
    }
    window_->updateMaxContentHeight();
    // Settles the layout first, so that positioning works with the current size.
    if (QLayout* layout = window_->window()->layout())
        layout->activate();
    window_->positionOnScreen();
    QWidget* window = window_->window();
    window->show();
    window->raise();
    window->activateWindow();
}

bool SetupLauncher::showAtLaunchIfNeeded() {
    if (!needsSetup())
        return false;
    show(false);
    return true;
}

bool SetupLauncher::runTryItDemo() {
    if (!window_ || !window_->window()->isVisible())
        return false;
    auto* done = qobject_cast<SetupDoneModel*>(window_->currentModel());
    // The cast gives null on every page but the finishing one.
    if (!done)
        return false;
    done->runTryItDemo();
    return true;
}

void SetupLauncher::finished(bool completed, bool firstRun) {
    // The controller is still on the stack that ended it: it goes once that unwinds.
    if (window_)
        window_.release()->deleteLater();
    if (onFinished)
        onFinished(completed, firstRun && state_.state().completedVersion.has_value());
}

}  // namespace zeto
