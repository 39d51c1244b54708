#pragma once
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <optional>

#include "platform/screen/ScreenCoordinates.h"

// Between the global coordinates of the core code and the display-local ones captures use.
namespace zeto {

// The screen with that display id; none when no screen has it.
std::optional<screen::Screen> screenForDisplay(const screen::ScreenLayout& layout,
                                               std::uint32_t displayID);

// A global rectangle as the same area in one display's local coordinates (top-left origin of the
// display, y down): the given display, else the one holding the rectangle's centre, else the
// primary. Always succeeds; a rectangle off the display gives one outside its bounds.
struct LocalCaptureRect {
    QRectF rect;
    std::uint32_t displayID = 0;
};
LocalCaptureRect displayLocalCaptureRect(const screen::ScreenLayout& layout,
                                         std::optional<std::uint32_t> displayID,
                                         const QRectF& rect);

// The display to capture whole: the given one, else the one under the pointer, else the primary.
std::optional<std::uint32_t> displayToCapture(const screen::ScreenLayout& layout,
                                              std::optional<std::uint32_t> displayID,
                                              std::optional<QPointF> pointerGlobal);

}  // namespace zeto
