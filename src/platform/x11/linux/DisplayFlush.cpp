/*
 * Sends what is buffered on Qt's own X connection; without an application or off X11 nothing
 * happens.
 */
#include <QGuiApplication>

#include "platform/x11/DisplayProbe.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {

void flushApplicationDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}

}  // namespace zeto::x11
