#pragma once
#include <QPointF>
#include <cstdint>
#include <optional>

#include "platform/screen/ScreenCoordinates.h"

// Which screen is the primary one, which one the mouse is on, and a screen's display number.
namespace zeto::screen {

// The first screen whose global frame starts at (0, 0), else the main screen, else the first;
// none without screens.
std::optional<Screen> primaryScreen(const ScreenLayout& layout);
// The first screen containing the point (left and bottom edges inside, right and top outside),
// else the main screen, else the first; none without screens.
std::optional<Screen> screenUnderMouse(const ScreenLayout& layout, const QPointF& globalMouse);
std::optional<std::uint32_t> displayID(const Screen& screen);

// The same over the running application's screens and mouse pointer.
std::optional<Screen> primaryScreen();
std::optional<Screen> screenUnderMouse();
// The pointer in global coordinates.
QPointF mouseLocation(const ScreenLayout& layout);

}  // namespace zeto::screen
