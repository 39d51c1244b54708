#pragma once

namespace zeto {

// Whether a compositing manager owns the screen's "_NET_WM_CM_S0" selection, so that translucent
// windows are drawn translucent; false without a display.
bool compositingManagerRunning();

}  // namespace zeto
