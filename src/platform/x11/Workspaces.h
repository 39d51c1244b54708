#pragma once

class QWindow;

namespace zeto::x11 {

// Puts a top-level window on every workspace (virtual desktop) of the window manager, as a
// floating panel is: asked before each time it is mapped, and again whenever the user switches
// workspace, so a window manager that let go of the request does not leave it behind on the old
// one. Nothing happens on another platform than X11 (the offscreen one of the tests).
void keepOnAllWorkspaces(QWindow* window);

}  // namespace zeto::x11
