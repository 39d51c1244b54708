#pragma once

namespace zeto::x11 {

// Whether an X display can be opened (DISPLAY set and the server answering). The interactive
// application needs one; without it the platform would abort the process.
bool canOpenDisplay();

}  // namespace zeto::x11
