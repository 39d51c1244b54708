#pragma once
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "permissions/PermissionAssistant.h"
#include "setup/SetupStatus.h"
#include "setup/SetupStepModel.h"

namespace zeto {

// The permissions page: screen capture (required) and accessibility (optional, for reading a
// selection), each granted or needed; the assistant switches a needed one on, and the page moves
// on by itself once accessibility was granted while it showed. Skip leaves accessibility off.
class SetupPermissionsModel : public SetupStepModel {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;

    explicit SetupPermissionsModel(SetupEnvironment environment, QObject* parent = nullptr);
    ~SetupPermissionsModel() override;

    bool screenRecordingGranted() const { return screenRecording_; }
    bool accessibilityGranted() const { return accessibility_; }
    bool accessibilitySkipped() const { return accessibilitySkipped_; }
    // The grant shows only after the application starts again.
    bool restartPending() const { return restartPending_; }
    const SetupStatus& status() const { return status_; }
    // The assistant helping now, if any.
    PermissionAssistant* assistant() const { return assistant_.get(); }
    // Whether the desktop's settings have a page for the kind.
    bool hasSettingsPage(PermissionKind kind) const;

    // Asked before moving on without screen capture; true to go on. None: a question box.
    std::function<bool(QWidget* anchor)> confirmContinueWithoutScreenRecording;
    // The assistant's clock and windows (tests replace them).
    std::function<double()> clock;
    std::function<QList<OnScreenWindow>()> windows;

    bool canContinue() const override;
    std::optional<QString> skipTitle() const override;
    void appear() override;
    void disappear() override;
    bool primaryAction() override;
    void skipAction() override;
    QWidget* makeView() override;

    // Reads both grants again.
    void refresh();
    // Starts the assistant for a needed permission.
    void help(PermissionKind kind);
    // Saves this step to resume at and starts the application again.
    void restart();
    // Puts the page into a state it reaches through the assistant (the gallery's renders).
    void setPendingState(bool restartPending, bool accessibilitySkipped);

private:
    void assistantFinished(PermissionKind kind, PermissionAssistantMachine::Outcome outcome);

    bool screenRecording_ = false;
    bool accessibility_ = false;
    bool accessibilitySkipped_ = false;
    bool restartPending_ = false;
    bool advanceWhenGranted_ = false;
    SetupStatus status_;
    std::unique_ptr<PermissionAssistant, void (*)(PermissionAssistant*)> assistant_;
    QTimer poll_;
};

}  // namespace zeto
