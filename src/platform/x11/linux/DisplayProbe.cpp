#include "platform/x11/DisplayProbe.h"

#include <cstdlib>

#include "platform/x11/linux/XcbConnection.h"

// Apart from Qt Gui: a second launch's hand-over, which loads no more than Qt Core, asks it too.
namespace zeto::x11 {

bool canOpenDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    xcb_connection_t* connection = openXcbConnection();
    if (connection)
        xcb_disconnect(connection);
    return connection != nullptr;
}

}  // namespace zeto::x11
