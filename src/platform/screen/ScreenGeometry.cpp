/*
 * Finds the primary screen by its place in global coordinates, whose origin is that screen's
 * bottom-left corner, and asks the layout only if no frame starts there.
 */
#include "platform/screen/ScreenGeometry.h"

namespace zeto::screen {

std::optional<Screen> primaryScreen(const ScreenLayout& layout) {
    const QList<Screen> all = layout.screens();
    for (const Screen& s : all)
        if (s.frame.topLeft() == QPointF(0, 0))
            return s;
    // The layout's primary is the desktop's main screen.
    return layout.primaryScreen();
}

std::optional<std::uint32_t> displayID(const Screen& screen) {
    return screen.displayID;
}

std::optional<Screen> primaryScreen() {
    return primaryScreen(ScreenLayout::current());
}

}  // namespace zeto::screen
