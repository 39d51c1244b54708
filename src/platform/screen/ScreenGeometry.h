#pragma once
#include <cstdint>
#include <optional>

#include "platform/screen/ScreenCoordinates.h"

// Which screen is the primary one and a screen's display number (the screen under the mouse is
// ScreenLayout's).
namespace zeto::screen {

// The first screen whose global frame starts at (0, 0), else the main screen, else the first;
// none without screens.
std::optional<Screen> primaryScreen(const ScreenLayout& layout);
std::optional<std::uint32_t> displayID(const Screen& screen);

// The same over the running application's screens.
std::optional<Screen> primaryScreen();

}  // namespace zeto::screen
