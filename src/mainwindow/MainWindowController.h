#pragma once
#include <QDateTime>
#include <QObject>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "platform/x11/FrontApplication.h"

namespace zeto {

class Defaults;

// Owns the main window: built once around the root view, its frame restored from and saved to the
// defaults under "ZetoReader.MainWindow", centred on the primary screen the first time it is
// shown, and the application regular while it is open. Closing only hides it.
class MainWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* frameAutosaveName = "ZetoReader.MainWindow";
    static constexpr QSize kMinimumSize{780, 520};
    static constexpr QSize kContentSize{1000, 700};

    // The defaults keep the frame and must outlive the controller.
    MainWindowController(MainWindowContent content, Defaults& defaults, QObject* parent = nullptr);
    ~MainWindowController() override;

    // Called when the About & privacy page comes into view in the visible window.
    std::function<void()> onTelemetryDisclosureShown;
    // Called after the window closed and the activation policy went back to accessory.
    std::function<void()> onClose;
    // The clock of the home screen (default: now).
    std::function<QDateTime()> clock;

    void show(std::optional<MainDestination> destination = std::nullopt);
    void navigationDidChange();

    // The least time from stepping aside to what follows, and how long a window manager may take
    // to unmap the window before that goes ahead anyway.
    static constexpr int kStepAsideDelayMs = 350;
    static constexpr int kUnmapDeadlineMs = 2000;
    // Hides the window and makes `previous` active again (the window manager picks another window
    // when there is none), then runs `then` once the server no longer shows the window, one frame
    // later and no sooner than kStepAsideDelayMs, so that a capture never holds this window.
    // `then` is not run once the controller is gone.
    void stepAside(std::shared_ptr<x11::FrontApplication> desktop,
                   const std::optional<x11::RunningApplication>& previous,
                   std::function<void()> then);

    const MainWindowContent& content() const { return content_; }
    QWidget* window() const { return window_.get(); }
    MainRootView* rootView() const { return root_; }
    bool hasSavedFrame() const { return hasSavedFrame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void becameKey();
    void willClose();
    void saveFrame();
    void scheduleNavigationHook();

    MainWindowContent content_;
    Defaults& defaults_;
    std::unique_ptr<QWidget> window_;
    MainRootView* root_;
    bool hasSavedFrame_ = false;
    bool restoring_ = false;
};

}  // namespace zeto
