#pragma once
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <functional>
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
    // The screens as desktop rectangles in points, as the application's own windows see them,
    // each with its device pixel ratio; throws ScreenGrabError when the desktop cannot be reached.
    virtual screen::ScreenLayout layout() = 0;
    // The pointer in desktop coordinates (points); none when unknown.
    virtual std::optional<QPointF> pointer() = 0;
    // Device pixels per point of a screen of the layout.
    virtual double devicePixelRatio(std::uint32_t displayID) = 0;
    // The pixels of a rectangle in device pixels, one for one; throws ScreenGrabError.
    virtual QImage grab(const QRect& devicePixels) = 0;
    // Runs `takeOff`, which takes windows off the screen and names them (X window ids), and then
    // waits until none of them shows any more and the screen has been drawn again under them in
    // `devicePixels`, at most `timeoutMs`. False when the time ran out first.
    virtual bool uncover(const std::function<QList<std::uint32_t>()>& takeOff,
                         const QRect& devicePixels, int timeoutMs) {
        (void)devicePixels;
        (void)timeoutMs;
        takeOff();
        return true;
    }
};

// The X display named by DISPLAY, through a connection of its own.
std::shared_ptr<ScreenGrabber> makeX11ScreenGrabber();

}  // namespace zeto
