#include "platform/x11/DisplayProbe.h"

#include <QGuiApplication>
#include <cstdlib>

#include "platform/x11/linux/XcbConnection.h"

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

void flushApplicationDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}

}  // namespace zeto::x11
