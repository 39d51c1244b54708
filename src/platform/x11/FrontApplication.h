#pragma once
#include <QString>

namespace zeto::x11 {

struct FrontWindow {
    quint32 window = 0;
    qint64 pid = 0;
    QString wmInstance;
    QString wmClass;
    bool isValid() const { return window != 0; }
};

class FrontApplication {
public:
    virtual ~FrontApplication() = default;
    // The active window (EWMH), else the window with the input focus; invalid when none.
    virtual FrontWindow frontWindow() = 0;
};

// Terminal emulators, where Ctrl+C interrupts the user's program instead of copying.
bool isTerminalEmulator(const FrontWindow& window);

}  // namespace zeto::x11
