/*
 * Runs the permissions step of the setup: it keeps its own copy of the two grants, rereads them on
 * a timer while the page shows, and announces each difference. help starts one PermissionAssistant
 * at a time with probes built from the environment, and the assistant's end comes back through
 * assistantFinished, which drops it and calls refresh. After construction the stored grants change
 * only in refresh, which is also where the page moves on by itself. appear starts the timer;
 * disappear stops it and cancels an assistant that is still at work.
 */
#include "setup/SetupPermissionsModel.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "permissions/DesktopSettings.h"
#include "platform/screen/ScreenCoordinates.h"
#include "platform/x11/WindowList.h"
#include "setup/SetupPermissionsView.h"
#include "setup/SetupStateStore.h"

namespace zeto {
namespace {

QString ui(const QString& english) {
    return localizedString(english);
}

// The deleter of assistant_. assistantFinished resets the pointer from inside the assistant's own
// onFinished callback, so deleting at once would destroy the object whose code is still running;
// deleteLater waits for the event loop.
void releaseLater(PermissionAssistant* assistant) {
    if (assistant)
        assistant->deleteLater();
}

bool askToContinueWithoutScreen(QWidget* anchor) {
    QMessageBox box(QMessageBox::Warning, ui(QStringLiteral("Screen Recording isn't enabled yet")),
                    ui(QStringLiteral("Screen Recording isn't enabled yet")), QMessageBox::NoButton,
                    anchor);
    box.setInformativeText(
        ui(QStringLiteral("ZetoReader can't read anything until Linux lets it see the screen. You "
                          "can finish setting up and allow it later. The app will ask again.")));
    QPushButton* go = box.addButton(ui(QStringLiteral("Continue anyway")), QMessageBox::AcceptRole);
    QPushButton* stay = box.addButton(ui(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    // Enter picks Cancel, and only a click on the other button returns true, so closing the box
    // counts as staying on the page.
    box.setDefaultButton(stay);
    box.exec();
    return box.clickedButton() == go;
}

// The desktop's windows with their bounds from the primary screen's top-left corner.
QList<OnScreenWindow> desktopWindows() {
    // Made on the first call and kept for the life of the process, since the assistant may ask for
    // the windows many times.
    static const std::unique_ptr<x11::WindowList> list = x11::makeDesktopWindowList();
    const screen::ScreenLayout layout = screen::ScreenLayout::current();
    QList<OnScreenWindow> windows = OnScreenWindow::parseAll(list->onScreenWindows());
    for (OnScreenWindow& w : windows) w.bounds = layout.globalToTopLeft(layout.toGlobal(w.bounds));
    return windows;
}

}  // namespace

SetupPermissionsModel::SetupPermissionsModel(SetupEnvironment environment, QObject* parent)
    : SetupStepModel(std::move(environment), parent),
      confirmContinueWithoutScreenRecording(askToContinueWithoutScreen),
      assistant_(nullptr, releaseLater) {
    // Shared, because the clock is copied into each assistant's probes and every copy must read
    // the same running timer. 1500 elapsed milliseconds come out as 1.5 seconds.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    clock = [elapsed] { return elapsed->elapsed() / 1000.0; };
    windows = desktopWindows;
    poll_.setInterval(kPollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, &SetupPermissionsModel::refresh);
    // The environment parameter has been moved into the base class by now, so the grants are read
    // through the accessor. Starting from the real values keeps the first refresh from announcing
    // a change that never happened.
    screenRecording_ = this->environment().permissions.screenRecordingGranted();
    accessibility_ = this->environment().permissions.accessibilityGranted();
}

SetupPermissionsModel::~SetupPermissionsModel() = default;

bool SetupPermissionsModel::hasSettingsPage(PermissionKind kind) const {
    return DesktopSettings::command(kind).has_value();
}

bool SetupPermissionsModel::canContinue() const {
    return !assistant_;
}

std::optional<QString> SetupPermissionsModel::skipTitle() const {
    if (accessibility_ || accessibilitySkipped_)
        return std::nullopt;
    return ui(QStringLiteral("Skip"));
}

void SetupPermissionsModel::appear() {
    refresh();
    // Set after refresh, so a page opened with accessibility already granted stays until the user
    // moves on. A snapshot doesn't poll and keeps the state read here.
    advanceWhenGranted_ = !accessibility_;
    if (!environment().isSnapshot)
        poll_.start();
}

void SetupPermissionsModel::disappear() {
    poll_.stop();
    if (assistant_) {
        // Cleared before cancel, so that an outcome reported while cancelling can't enter
        // assistantFinished on a page that is going away.
        assistant_->onFinished = nullptr;
        assistant_->cancel();
        assistant_.reset();
    }
}

void SetupPermissionsModel::refresh() {
    const bool screen = environment().permissions.screenRecordingGranted();
    const bool access = environment().permissions.accessibilityGranted();
    // Compared before the fields are overwritten; a poll that finds nothing new stays silent and
    // spares the view an update.
    const bool changedNow = screen != screenRecording_ || access != accessibility_;
    screenRecording_ = screen;
    accessibility_ = access;
    if (access)
        status_ = {};
    if (changedNow)
        announceChange();
    // Granted while the page showed (and the assistant is done showing it): move on.
    if (advanceWhenGranted_ && access && screen && !assistant_) {
        // Cleared before the call is queued, so the next poll can't queue a second advance. The
        // zero timer lets the current caller, such as assistantFinished, return before the page
        // changes.
        advanceWhenGranted_ = false;
        QPointer<SetupPermissionsModel> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->onAdvance)
                self->onAdvance();
        });
    }
}

void SetupPermissionsModel::help(PermissionKind kind) {
    if (assistant_ || environment().permissions.granted(kind))
        return;
    PermissionAssistant::Probes probes;
    // A copy, so the probes can answer without reaching back into this model.
    const SetupPermissions permissions = environment().permissions;
    probes.granted = [permissions, kind] { return permissions.granted(kind); };
    probes.windows = windows;
    probes.now = clock;
    // Only accessibility gets a turnOn probe; for screen recording it stays unset and the settings
    // probe is what remains.
    if (kind == PermissionKind::accessibility)
        probes.turnOn = permissions.requestAccessibility;
    probes.openSettings = [permissions, kind] {
        return permissions.openSettings && permissions.openSettings(kind);
    };
    assistant_.reset(new PermissionAssistant(kind, std::move(probes)));
    QPointer<SetupPermissionsModel> self(this);
    assistant_->onFinished = [self, kind](PermissionAssistantMachine::Outcome outcome) {
        if (self)
            self->assistantFinished(kind, outcome);
    };
    assistant_->onRestart = [self] {
        if (self)
            self->restart();
    };
    status_ = {};
    // Announced while assistant_ is already set but before it starts, so the view can disable its
    // help buttons first.
    announceChange();
    assistant_->start();
}

void SetupPermissionsModel::assistantFinished(PermissionKind kind,
                                              PermissionAssistantMachine::Outcome outcome) {
    // The stage has to be read before the reset below, which lets go of the assistant. The reset
    // in turn comes before refresh, because refresh doesn't move on while an assistant exists.
    const bool restart = assistant_ && assistant_->machine().phase.stage ==
                                           PermissionAssistantMachine::Stage::needsRestart;
    assistant_.reset();
    if (restart)
        restartPending_ = true;
    // The grant is asked for again, since it may have arrived even though the assistant ended with
    // another outcome; the warning is then left out.
    if (outcome != PermissionAssistantMachine::Outcome::granted &&
        !environment().permissions.granted(kind))
        status_ = {ZRStatusKind::warning, PermissionKinds::settingsInstruction(kind)};
    announceChange();
    refresh();
}

bool SetupPermissionsModel::primaryAction() {
    // Reads the grants afresh, as the last poll may be up to a second old. With screen recording
    // granted no question is asked; with no question function set the answer is false and the page
    // stays.
    refresh();
    if (screenRecording_)
        return true;
    return confirmContinueWithoutScreenRecording &&
           confirmContinueWithoutScreenRecording(hostWindow);
}

void SetupPermissionsModel::skipAction() {
    accessibilitySkipped_ = true;
    // Keeps a grant that arrives after the skip from advancing the setup a second time.
    advanceWhenGranted_ = false;
    announceChange();
    if (onAdvance)
        onAdvance();
}

void SetupPermissionsModel::restart() {
    // The step is saved before the relaunch, so that it is already recorded when the application
    // starts again.
    if (environment().setupState)
        environment().setupState->saveResumeStep(SetupStep::permissions);
    if (environment().permissions.relaunch)
        environment().permissions.relaunch();
}

QWidget* SetupPermissionsModel::makeView() {
    return new SetupPermissionsView(this);
}

void SetupPermissionsModel::setPendingState(bool restartPending, bool accessibilitySkipped) {
    restartPending_ = restartPending;
    accessibilitySkipped_ = accessibilitySkipped;
    announceChange();
}

}  // namespace zeto
