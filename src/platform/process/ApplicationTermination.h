#pragma once

namespace zeto {

// Ends the application, as its Quit item does: on a later turn of the main loop every event loop
// stops and `aboutToQuit` runs the quit path. Unlike QCoreApplication::quit(), no window is
// closed first, so no window's dismiss path runs: a quit is not the user closing a window.
void terminateApplication();

}  // namespace zeto
