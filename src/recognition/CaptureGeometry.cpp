/*
 * Converts global rectangles to display-local ones and picks the display to capture, falling back
 * step by step to the primary screen.
 */
#include "recognition/CaptureGeometry.h"

namespace zeto {

std::optional<screen::Screen> screenForDisplay(const screen::ScreenLayout& layout,
                                               std::uint32_t displayID) {
    for (const screen::Screen& s : layout.screens())
        if (s.displayID == displayID)
            return s;
    return std::nullopt;
}

namespace {
// 0 stands for no primary screen or one without an id.
std::uint32_t mainDisplay(const screen::ScreenLayout& layout) {
    const std::optional<screen::Screen> primary = layout.primaryScreen();
    return primary && primary->displayID ? *primary->displayID : 0;
}
}  // namespace

LocalCaptureRect displayLocalCaptureRect(const screen::ScreenLayout& layout,
                                         std::optional<std::uint32_t> displayID,
                                         const QRectF& rect) {
    const QRectF topLeft = layout.globalToTopLeft(rect);
    std::uint32_t display = 0;
    if (displayID) {
        display = *displayID;
    } else {
        const std::optional<screen::Screen> s = layout.screenContaining(rect.center());
        display = s && s->displayID ? *s->displayID : mainDisplay(layout);
    }
    const std::optional<screen::Screen> s = screenForDisplay(layout, display);
    // With an unknown display the offset is zero, so the rectangle stays in global top-left
    // coordinates. Otherwise a display starting at x 1440 turns x 1500 into 60.
    const QRectF bounds = s ? layout.globalToTopLeft(s->frame) : QRectF();
    return {QRectF(topLeft.x() - bounds.x(), topLeft.y() - bounds.y(), rect.width(), rect.height()),
            display};
}

// A given id is returned without checking that a screen has it. A pointer off the screens, or on
// one without an id, falls through to the primary, whose id may be missing too.
std::optional<std::uint32_t> displayToCapture(const screen::ScreenLayout& layout,
                                              std::optional<std::uint32_t> displayID,
                                              std::optional<QPointF> pointerGlobal) {
    if (displayID)
        return displayID;
    if (pointerGlobal)
        if (const std::optional<screen::Screen> s = layout.screenContaining(*pointerGlobal))
            if (s->displayID)
                return s->displayID;
    const std::optional<screen::Screen> primary = layout.primaryScreen();
    return primary ? primary->displayID : std::nullopt;
}

}  // namespace zeto
