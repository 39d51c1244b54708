/*
 * Turns a display or a region into an image by way of the grabber, with failures of the layout and
 * grab calls passed on as CaptureError. Each capture asks for the layout afresh, picks a screen,
 * converts the area from global to desktop to device pixels and grabs it. X11ScreenCapturer grabs
 * just the area, after setting the application's own windows aside if it was given a hider, and
 * adds the window list to whole-display captures. WholeDisplayCapturer grabs the full display and
 * crops, without hiding windows or listing them.
 */
#include "recognition/X11ScreenCapturer.h"

#include <cmath>

#include "platform/log/Log.h"
#include "recognition/CaptureGeometry.h"

namespace zeto {
namespace {

// The grabber's failure as the capture's: only a real refusal is the permission error.
[[noreturn]] void rethrowGrabFailure(const ScreenGrabError& e) {
    if (e.refused()) {
        qCCritical(log::capture()).noquote()
            << QStringLiteral("Screen access refused: %1").arg(QString::fromUtf8(e.what()));
        // This error carries its kind alone; the grabber's text goes to the log. Other failures
        // carry the text with them.
        throw CaptureError(CaptureError::Kind::permissionDenied);
    }
    throw CaptureError(CaptureError::Kind::captureFailed, QString::fromUtf8(e.what()));
}

screen::ScreenLayout layoutOf(ScreenGrabber& grabber) {
    try {
        return grabber.layout();
    } catch (const ScreenGrabError& e) {
        // Being [[noreturn]], this call lets the function end without a return value here.
        rethrowGrabFailure(e);
    }
}

QImage grabbed(ScreenGrabber& grabber, const QRect& desktop) {
    try {
        return grabber.grab(desktop);
    } catch (const ScreenGrabError& e) {
        rethrowGrabFailure(e);
    }
}

std::optional<QPointF> pointerGlobal(ScreenGrabber& grabber, const screen::ScreenLayout& layout) {
    const std::optional<QPointF> at = grabber.pointer();
    return at ? std::optional<QPointF>(layout.toGlobal(*at)) : std::nullopt;
}

// Called first in both region captures, so a region under one unit wide or high fails before the
// grabber is asked for anything.
void checkRegion(const QRectF& rect) {
    if (rect.width() < 1 || rect.height() < 1)
        throw CaptureError(CaptureError::Kind::emptyRegion);
}

// How long a capture waits for its area to be free of the application's windows.
constexpr int kUncoverTimeoutMs = 1500;

// Rounds to the nearest pixel but never below 1, so a sliver of 0.3 pixels still gives an image
// that has a size.
int wholePixels(double value) {
    return std::max(1, int(std::lround(value)));
}

// The screen of a whole-display capture; no display without one.
screen::Screen wholeDisplay(ScreenGrabber& grabber, const screen::ScreenLayout& layout,
                            std::optional<std::uint32_t> displayID) {
    // Two steps can come up empty, choosing an id and finding its screen; both end in the same
    // noDisplay error.
    const std::optional<std::uint32_t> id =
        displayToCapture(layout, displayID, pointerGlobal(grabber, layout));
    const std::optional<screen::Screen> s = id ? screenForDisplay(layout, *id) : std::nullopt;
    if (!s)
        throw CaptureError(CaptureError::Kind::noDisplay);
    return *s;
}

CaptureResult resultOf(const QImage& image, const QRectF& rect, std::uint32_t displayID) {
    return {image, rect, displayID, QSizeF(image.width(), image.height())};
}

}  // namespace

// Shared by both public captures. The result carries the caller's rect unchanged, while the pixels
// come from the area worked out here.
CaptureResult X11ScreenCapturer::captureArea(const screen::ScreenLayout& layout, const QRectF& rect,
                                             std::uint32_t displayID) {
    const LocalCaptureRect local = displayLocalCaptureRect(layout, displayID, rect);
    const QList<screen::Screen> screens = layout.screens();
    if (screens.isEmpty())
        throw CaptureError(CaptureError::Kind::noDisplay);
    // An id without a screen falls back to the first one. A screen that has no id goes by 0, as it
    // does in captureDisplay.
    std::optional<screen::Screen> display = screenForDisplay(layout, local.displayID);
    if (!display)
        display = screens.first();
    const std::uint32_t id = display->displayID.value_or(0);
    const double scale = display->devicePixelRatio;
    const QRectF displayArea = layout.toDesktop(display->frame);
    // The source area in device pixels, read in whole pixels and then brought to the output size.
    const QRectF source = layout.toDevicePixels(
        QRectF(displayArea.topLeft() + local.rect.topLeft(), local.rect.size()), id);
    // Rounded outward, so the grab can be a pixel larger than the output. With a ratio of 1.5 and
    // a width of 100, an area from 11.1 to 161.1 is read from 11 to 162, 151 pixels, and then
    // scaled to 150.
    const QRect whole = source.toAlignedRect();
    // The display's own area is rounded outward too, so a region flush with a fractional edge
    // still passes.
    if (!layout.toDevicePixels(displayArea, id).toAlignedRect().contains(whole))
        throw CaptureError(CaptureError::Kind::captureFailed,
                           QStringLiteral("the region reaches past the display's edge"));
    QImage image = grabUncovered(
        QRectF(displayArea.topLeft() + local.rect.topLeft(), local.rect.size()), whole);
    const QSize output(wholePixels(scale * local.rect.width()),
                       wholePixels(scale * local.rect.height()));
    if (image.size() != output)
        image = image.scaled(output, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qCDebug(log::capture(), "Captured %dx%d for display %u", image.width(), image.height(), id);
    return resultOf(image, rect, id);
}

QImage X11ScreenCapturer::grabUncovered(const QRectF& desktopArea, const QRect& devicePixels) {
    if (!hideOwnWindows_)
        return grabbed(*grabber_, devicePixels);
    // Declared outside the callback so that it lives until the function returns. If the grab
    // throws, unwinding releases it as well and the windows come back.
    WindowsSetAside aside;
    bool uncovered = false;
    try {
        // The grabber calls back to have the windows hidden and learns from the result which ones
        // to wait for. Running out of time is not an error: the capture goes on with a warning.
        uncovered = grabber_->uncover(
            [&] {
                aside = hideOwnWindows_(desktopArea);
                return aside.windows;
            },
            devicePixels, kUncoverTimeoutMs);
    } catch (const ScreenGrabError& e) {
        rethrowGrabFailure(e);
    }
    if (!uncovered)
        qCWarning(log::capture(), "The application's own windows may still show in the capture");
    return grabbed(*grabber_, devicePixels);  // `aside` puts the windows back after this
}

CaptureResult X11ScreenCapturer::capture(const QRectF& rect,
                                         std::optional<std::uint32_t> displayID) {
    checkRegion(rect);
    const screen::ScreenLayout layout = layoutOf(*grabber_);
    // The first conversion only settles which display the region belongs to; captureArea does its
    // own for the local rectangle.
    return captureArea(layout, rect, displayLocalCaptureRect(layout, displayID, rect).displayID);
}

CaptureResult X11ScreenCapturer::captureDisplay(std::optional<std::uint32_t> displayID) {
    const screen::ScreenLayout layout = layoutOf(*grabber_);
    const screen::Screen s = wholeDisplay(*grabber_, layout, displayID);
    CaptureResult result = captureArea(layout, s.frame, s.displayID.value_or(0));
    // Without the callback the window list stays empty, and WindowByWindowRecognizer then reads
    // the image as one piece.
    if (!windowsOnDisplay)
        return result;
    // The X server's windows are in its own pixels, whatever the toolkit's scale.
    const std::uint32_t id = s.displayID.value_or(0);
    const QRectF display = layout.toDevicePixels(layout.toDesktop(s.frame), id);
    // Window rectangles are shifted to the display's corner and scaled to the image. For a display
    // at x 1920, 2880 wide, with an image 1440 wide, the scale is 0.5 and a window at x 2000 lands
    // at 40. The fallback of 1 avoids dividing by zero.
    const double scale = display.width() > 0 ? result.image.width() / display.width() : 1;
    const QRect image = result.image.rect();
    const auto pixels = [&](const QRect& server) {
        return QRectF((server.x() - display.x()) * scale, (server.y() - display.y()) * scale,
                      server.width() * scale, server.height() * scale)
            .toAlignedRect()
            .intersected(image);
    };
    for (const CapturedWindow& window : windowsOnDisplay(display)) {
        CapturedWindow piece{pixels(window.area), {}};
        for (const QRect& cover : window.covered) piece.covered.append(pixels(cover));
        // Windows with nothing left inside the image are dropped; the order from the callback is
        // kept, as it is the reading order.
        if (!piece.area.isEmpty())
            result.windows.append(piece);
    }
    return result;
}

CaptureResult WholeDisplayCapturer::capture(const QRectF& rect,
                                            std::optional<std::uint32_t> displayID) {
    checkRegion(rect);
    const screen::ScreenLayout layout = layoutOf(*grabber_);
    const LocalCaptureRect local = displayLocalCaptureRect(layout, displayID, rect);
    const std::optional<screen::Screen> s = screenForDisplay(layout, local.displayID);
    // Unlike captureArea, this has no fallback to another screen.
    if (!s)
        throw CaptureError(CaptureError::Kind::captureFailed,
                           QStringLiteral("the display image could not be read"));
    const double scale = s->devicePixelRatio;
    const QImage whole =
        grabbed(*grabber_,
                layout.toDevicePixels(layout.toDesktop(s->frame), local.displayID).toAlignedRect());
    const QRectF scaled(local.rect.x() * scale, local.rect.y() * scale, local.rect.width() * scale,
                        local.rect.height() * scale);
    const QRect crop = scaled.toAlignedRect();  // origin down, far edges up
    // Checked beforehand because QImage::copy doesn't fail outside the image; it would return
    // blank pixels there.
    if (!whole.rect().contains(crop))
        throw CaptureError(CaptureError::Kind::captureFailed, QStringLiteral("crop out of bounds"));
    return resultOf(whole.copy(crop), rect, local.displayID);
}

CaptureResult WholeDisplayCapturer::captureDisplay(std::optional<std::uint32_t> displayID) {
    const screen::ScreenLayout layout = layoutOf(*grabber_);
    const screen::Screen s = wholeDisplay(*grabber_, layout, displayID);
    const std::uint32_t id = s.displayID.value_or(0);
    const QRect pixels = layout.toDevicePixels(layout.toDesktop(s.frame), id).toAlignedRect();
    return resultOf(grabbed(*grabber_, pixels), s.frame, id);
}

}  // namespace zeto
