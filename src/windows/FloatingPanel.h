#pragma once
#include <QWidget>

namespace zeto {

// A window that floats above the others and never takes the focus from the application the
// user works in: no frame, stays on top, not focusable, shown without activation, on every
// workspace.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    FloatingPanel();
    // Whether mouse events pass through the panel to what lies beneath it.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);
    // Presses on the background never move the window: the views that drag it decide.
    bool isMovableByWindowBackground() const { return false; }
};

}  // namespace zeto
