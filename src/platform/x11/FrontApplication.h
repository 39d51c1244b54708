#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace zeto::x11 {

struct FrontWindow {
    quint32 window = 0;
    qint64 pid = 0;
    QString wmInstance;
    QString wmClass;
    QString title;  // _NET_WM_NAME, else WM_NAME
    // The desktop entry the window names itself (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE).
    QString desktopEntryHint;
    bool isValid() const { return window != 0; }
};

// An application as the desktop knows it. Its identifier is the id of its desktop entry, else
// its WM_CLASS; its name comes from the desktop entry, else the window's title.
struct RunningApplication {
    qint64 pid = 0;
    QString applicationID;
    QString localizedName;
    bool operator==(const RunningApplication&) const = default;
};

class FrontApplication {
public:
    using ActivationObserver = std::function<void(const RunningApplication&)>;

    virtual ~FrontApplication() = default;
    // The active window (EWMH), else the window with the input focus; invalid when none.
    virtual FrontWindow frontWindow() = 0;
    // The application of the front window; none without one.
    virtual std::optional<RunningApplication> frontApplication();
    // Called on the main thread each time another window becomes active, with its application.
    // Returns the registration to remove.
    virtual quint64 addActivationObserver(ActivationObserver observer) = 0;
    virtual void removeActivationObserver(quint64 registration) = 0;
    // Asks the window manager to make the most recently stacked window of `app` active (EWMH);
    // false when it has no window or there is no desktop.
    virtual bool activateApplication(const RunningApplication& app) {
        (void)app;
        return false;
    }
    // Whether the server shows the window now (mapped and viewable); false without a desktop.
    virtual bool isViewable(quint32 window) {
        (void)window;
        return false;
    }
};

// Terminal emulators, where Ctrl+C interrupts the user's program instead of copying.
bool isTerminalEmulator(const FrontWindow& window);

// The application a window belongs to, through the desktop entries of this machine.
RunningApplication identifyApplication(const FrontWindow& window);

}  // namespace zeto::x11
