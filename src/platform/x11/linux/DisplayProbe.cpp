#include "platform/x11/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace zeto::x11 {

bool canOpenDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace zeto::x11
