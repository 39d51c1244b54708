#include "platform/screen/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>

namespace zeto::screen {

std::optional<Screen> primaryScreen(const ScreenLayout& layout) {
    const QList<Screen> all = layout.screens();
    for (const Screen& s : all)
        if (s.frame.topLeft() == QPointF(0, 0))
            return s;
    // The layout's primary is the desktop's main screen.
    return layout.primaryScreen();
}

std::optional<Screen> screenUnderMouse(const ScreenLayout& layout, const QPointF& globalMouse) {
    if (std::optional<Screen> s = layout.screenContaining(globalMouse))
        return s;
    return layout.primaryScreen();
}

std::optional<std::uint32_t> displayID(const Screen& screen) {
    return screen.displayID;
}

QPointF mouseLocation(const ScreenLayout& layout) {
    return layout.toGlobal(QPointF(QCursor::pos()));
}

std::optional<Screen> primaryScreen() {
    return primaryScreen(ScreenLayout::current());
}

std::optional<Screen> screenUnderMouse() {
    const ScreenLayout layout = ScreenLayout::current();
    return screenUnderMouse(layout, mouseLocation(layout));
}

}  // namespace zeto::screen
