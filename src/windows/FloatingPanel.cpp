#include "windows/FloatingPanel.h"

#include <QWindow>

#include "designkit/ZRWindowShape.h"
#include "platform/x11/Workspaces.h"

namespace zeto {

FloatingPanel::FloatingPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    ZRWindowShape::apply(this);
    setFocusPolicy(Qt::NoFocus);
    winId();  // the window exists from now on, so its input flags can change while shown
    // A panel follows the user from workspace to workspace.
    x11::keepOnAllWorkspaces(windowHandle());
}

bool FloatingPanel::ignoresMouseEvents() const {
    return windowHandle() && windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

void FloatingPanel::setIgnoresMouseEvents(bool ignores) {
    if (windowHandle())
        windowHandle()->setFlag(Qt::WindowTransparentForInput, ignores);
}

}  // namespace zeto
