/*
 * Reads screen geometry from Qt and passes it through the current screen layout, which turns it
 * into the global coordinates used for placing windows.
 */
#include "windows/ScreenFrames.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/screen/ScreenCoordinates.h"

namespace zeto::screenframes {

QRectF visibleFrame(const QScreen* screen) {
    return screen::ScreenLayout::current().toGlobal(QRectF(screen->availableGeometry()));
}

QScreen* primaryScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen == QGuiApplication::primaryScreen())
            return screen;
    return screens.isEmpty() ? nullptr : screens.first();
}

}  // namespace zeto::screenframes
