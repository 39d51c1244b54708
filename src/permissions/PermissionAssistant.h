#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "permissions/OnScreenWindow.h"
#include "permissions/PermissionAssistantMachine.h"
#include "permissions/PermissionAssistantModel.h"

namespace zeto {

class FloatingPanelHost;

// Helps the user grant one permission: asks the desktop to switch it on where it can, opens the
// desktop's settings otherwise, shows a floating panel docked beside the settings' window, and
// probes until the machine finishes. Main thread.
class PermissionAssistant : public QObject {
    Q_OBJECT
public:
    struct Probes {
        std::function<bool()> granted;
        // The desktop's windows, front to back, bounds in window-list coordinates.
        std::function<QList<OnScreenWindow>()> windows = [] { return QList<OnScreenWindow>{}; };
        // Seconds on a steady clock.
        std::function<double()> now;
        // Switches the permission on where the desktop lets the application do it.
        std::function<void()> turnOn;
        // Opens the desktop's settings at the permission; false when there are none.
        std::function<bool()> openSettings = [] { return false; };
    };
    static constexpr int kProbeIntervalMs = 250;

    PermissionAssistant(PermissionKind kind, Probes probes, QObject* parent = nullptr);
    ~PermissionAssistant() override;

    // Called once with how the assistant ended.
    std::function<void(PermissionAssistantMachine::Outcome)> onFinished;
    // Offered on the panel while the grant needs a restart.
    std::function<void()> onRestart;

    void start();
    void cancel();
    // One probe of the signals (the timer's tick).
    void probe();

    PermissionAssistantModel& model() { return model_; }
    const PermissionAssistantMachine& machine() const { return machine_; }
    bool isRunning() const { return timer_.isActive(); }
    bool didOpenSettings() const { return openedSettings_; }
    // The panel, while shown.
    FloatingPanelHost* panel() const { return panel_.get(); }

private:
    bool liveSignal(const QList<OnScreenWindow>& windows) const;
    void place(const std::optional<QRectF>& settingsWindow);
    void finish();

    PermissionKind kind_;
    Probes probes_;
    PermissionAssistantMachine machine_;
    PermissionAssistantModel model_;
    std::unique_ptr<FloatingPanelHost> panel_;
    QTimer timer_;
    bool openedSettings_ = false;
    bool finished_ = false;
};

}  // namespace zeto
