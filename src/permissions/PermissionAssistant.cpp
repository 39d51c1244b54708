/*
 * Runs one attempt at getting a permission granted. start() records the starting state, tries to
 * switch the permission on, opens the settings if it is still missing, then shows the panel and
 * starts the timer. From then on probe() feeds fresh readings to the machine, copies the resulting
 * phase into the model that the panel draws from, and docks the panel again. The attempt ends
 * through finish(), reached from a probe or from cancel(), which reports the outcome once.
 */
#include "permissions/PermissionAssistant.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "permissions/PermissionAssistantView.h"
#include "platform/screen/ScreenCoordinates.h"
#include "windows/FloatingPanelHost.h"
#include "windows/ScreenFrames.h"

namespace zeto {

PermissionAssistant::PermissionAssistant(PermissionKind kind, Probes probes, QObject* parent)
    : QObject(parent), kind_(kind), probes_(std::move(probes)), model_(kind, std::nullopt, false) {
    timer_.setInterval(kProbeIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &PermissionAssistant::probe);
    QPointer<PermissionAssistant> self(this);
    model_.onClose = [self] {
        if (self)
            self->cancel();
    };
}

PermissionAssistant::~PermissionAssistant() = default;

// False for kinds other than screen recording, so for those the machine cannot enter needsRestart.
bool PermissionAssistant::liveSignal(const QList<OnScreenWindow>& windows) const {
    // Another application's titles show once screen capture is allowed, even before the
    // permission check itself notices.
    if (kind_ != PermissionKind::screenRecording)
        return false;
    return hasForeignWindowOnScreen(windows, std::int32_t(QCoreApplication::applicationPid()));
}

// The granted and now probes have no default and must be set. Assign onRestart before this call:
// it is copied into the model here, so a later assignment does not reach the panel.
void PermissionAssistant::start() {
    const QList<OnScreenWindow> windows = probes_.windows();
    // Titles already visible now become the baseline, so only a signal that appears later counts
    // as a new grant.
    machine_ = PermissionAssistantMachine(probes_.now(), liveSignal(windows));
    if (onRestart) {
        const auto restart = onRestart;
        model_.onRestart = restart;
    }
    if (probes_.turnOn)
        probes_.turnOn();
    // Asked after turnOn, so a switch that takes effect at once leaves the settings unopened.
    if (!probes_.granted())
        openedSettings_ = probes_.openSettings();

    auto* view = new PermissionAssistantView(&model_);
    panel_ = std::make_unique<FloatingPanelHost>(view, false);
    QPointer<PermissionAssistant> self(this);
    panel_->onResize() = [self] {
        if (self)
            self->place(OnScreenWindow::settingsWindow(self->probes_.windows(), {}));
    };
    // Placed before show() so the panel does not first appear elsewhere and jump.
    place(OnScreenWindow::settingsWindow(windows, {}));
    panel_->show();
    timer_.start();
    // The first reading is taken now instead of 250 ms later.
    probe();
}

void PermissionAssistant::place(const std::optional<QRectF>& settingsWindow) {
    if (!panel_)
        return;
    const screen::ScreenLayout layout = screen::ScreenLayout::current();
    if (layout.isEmpty())
        return;
    // Fitted first because the docking below uses the panel's size.
    panel_->fit();
    // Window-list bounds are top-left based; the docking works in global coordinates.
    std::optional<QRectF> window;
    if (settingsWindow)
        window = layout.topLeftToGlobal(*settingsWindow);
    QList<PermissionAssistantDocking::ScreenFrames> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.append({layout.toGlobal(QRectF(s->geometry())), screenframes::visibleFrame(s)});
    const std::optional<QRectF> visible =
        PermissionAssistantDocking::visibleFrameForWindow(window, screens);
    if (!visible)
        return;
    const QSizeF size = panel_->panel()->size();
    const QRectF frame = PermissionAssistantDocking::dockFrame(window, size, *visible);
    model_.setDock(PermissionAssistantDocking::dockSide(frame, window));
    panel_->panel()->move(layout.toDesktop(frame).topLeft().toPoint());
}

void PermissionAssistant::probe() {
    if (finished_)
        return;
    const QList<OnScreenWindow> windows = probes_.windows();
    const std::optional<QRectF> settings = OnScreenWindow::settingsWindow(windows, {});
    const PermissionAssistantMachine::Phase phase =
        machine_.step(probes_.granted(), liveSignal(windows), settings.has_value(), probes_.now());
    // A new phase can change the text and so the panel's size, hence the model is updated before
    // placing.
    model_.setPhase(phase);
    if (phase.stage == PermissionAssistantMachine::Stage::finished)
        finish();
    else
        place(settings);
}

void PermissionAssistant::cancel() {
    if (finished_)
        return;
    // Sets the outcome that finish() hands to onFinished.
    machine_.cancel();
    model_.setPhase(machine_.phase);
    finish();
}

void PermissionAssistant::finish() {
    if (finished_)
        return;
    // Set before the callback, so a cancel() or probe() made from onFinished returns at once. It
    // is not reset, so an object serves one attempt.
    finished_ = true;
    timer_.stop();
    if (panel_)
        panel_->hide();
    if (onFinished && machine_.phase.outcome)
        onFinished(*machine_.phase.outcome);
}

}  // namespace zeto
