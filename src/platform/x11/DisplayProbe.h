#pragma once

namespace zeto::x11 {

// Whether an X display can be opened (DISPLAY set and the server answering). The interactive
// application needs one; without it the platform would abort the process.
bool canOpenDisplay();

// Sends what the application's windows have asked of the display so far, which Qt sends only
// when its event loop next waits. Nothing without an X display.
void flushApplicationDisplay();

}  // namespace zeto::x11
