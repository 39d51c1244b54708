#pragma once
#include <memory>

#include "platform/capture/ScreenGrabber.h"
#include "reading/ScreenCapturing.h"

namespace zeto {

// The capturer reads use: a display or a rectangle of the desktop, at the display's real pixel
// ratio, the area scaled to whole output pixels. (X11 shows the application's own windows too;
// the session hides its overlay before it captures.)
class ScreenCaptureKitCapturer : public ScreenCapturing {
public:
    explicit ScreenCaptureKitCapturer(
        std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber())
        : grabber_(std::move(grabber)) {}

    CaptureResult captureDisplay(std::optional<std::uint32_t> displayID) override;
    CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t> displayID) override;

private:
    CaptureResult captureArea(const screen::ScreenLayout& layout, const QRectF& rect,
                              std::uint32_t displayID);
    std::shared_ptr<ScreenGrabber> grabber_;
};

// The alternative over a whole display's image, cropped to whole pixels; the application
// does not use it.
class CGDisplayCapturer : public ScreenCapturing {
public:
    explicit CGDisplayCapturer(std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber())
        : grabber_(std::move(grabber)) {}

    CaptureResult captureDisplay(std::optional<std::uint32_t> displayID) override;
    CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t> displayID) override;

private:
    std::shared_ptr<ScreenGrabber> grabber_;
};

}  // namespace zeto
