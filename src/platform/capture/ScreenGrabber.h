#pragma once
#include <QImage>
#include <QPointF>
#include <QRect>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/screen/ScreenCoordinates.h"

// The pixels of the desktop, and the screens they belong to.
namespace zeto {

// A grab that failed; `refused` only when the display server denied access.
class ScreenGrabError : public std::runtime_error {
public:
    ScreenGrabError(bool refused, const std::string& what)
        : std::runtime_error(what), refused_(refused) {}
    bool refused() const { return refused_; }

private:
    bool refused_;
};

// Thread-safe; every call may block briefly on the display server.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The screens as desktop rectangles (pixels from the desktop's top-left); throws
    // ScreenGrabError when the desktop cannot be reached.
    virtual screen::ScreenLayout layout() = 0;
    // The pointer in desktop coordinates; none when unknown.
    virtual std::optional<QPointF> pointer() = 0;
    // Device pixels per point of a screen.
    virtual double devicePixelRatio(std::uint32_t displayID) = 0;
    // The pixels of a desktop rectangle, at one device pixel per pixel; throws ScreenGrabError.
    virtual QImage grab(const QRect& desktop) = 0;
};

// The X display named by DISPLAY, through a connection of its own.
std::shared_ptr<ScreenGrabber> makeX11ScreenGrabber();

}  // namespace zeto
