#pragma once
#include <functional>
#include <memory>

#include "platform/capture/ScreenGrabber.h"
#include "reading/ScreenCapturing.h"

namespace zeto {

// Takes the application's own windows off a desktop area (points) for as long as the returned
// value lives, and names the X windows it took.
struct WindowsSetAside {
    QList<std::uint32_t> windows;
    std::shared_ptr<void> putBack;
};
using OwnWindowsHider = std::function<WindowsSetAside(const QRectF& desktopArea)>;

// The capturer reads use: a display or a rectangle of the desktop, at the display's real pixel
// ratio, the area scaled to whole output pixels. An X server shows every application's windows
// in a grab, so the application's own are taken off the area first (through `hideOwnWindows`)
// and come back once the pixels are read.
class X11ScreenCapturer : public ScreenCapturing {
public:
    explicit X11ScreenCapturer(std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber(),
                               OwnWindowsHider hideOwnWindows = {})
        : grabber_(std::move(grabber)), hideOwnWindows_(std::move(hideOwnWindows)) {}

    CaptureResult captureDisplay(std::optional<std::uint32_t> displayID) override;
    CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t> displayID) override;

    // The other applications' windows on a display (its rectangle in the X server's pixels), in
    // the order they are read, each with what covers it (the server's pixels); a whole-display
    // capture carries them.
    std::function<QList<CapturedWindow>(const QRectF& display)> windowsOnDisplay;

private:
    CaptureResult captureArea(const screen::ScreenLayout& layout, const QRectF& rect,
                              std::uint32_t displayID);
    QImage grabUncovered(const QRectF& desktopArea, const QRect& devicePixels);
    std::shared_ptr<ScreenGrabber> grabber_;
    OwnWindowsHider hideOwnWindows_;
};

// The alternative over a whole display's image, cropped to whole pixels; the application
// does not use it.
class WholeDisplayCapturer : public ScreenCapturing {
public:
    explicit WholeDisplayCapturer(std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber())
        : grabber_(std::move(grabber)) {}

    CaptureResult captureDisplay(std::optional<std::uint32_t> displayID) override;
    CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t> displayID) override;

private:
    std::shared_ptr<ScreenGrabber> grabber_;
};

}  // namespace zeto
