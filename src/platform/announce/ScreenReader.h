#pragma once

namespace zeto::announce {

// Whether a screen reader is running on the desktop now (the accessibility bus says so).
bool isScreenReaderRunning();

}  // namespace zeto::announce
