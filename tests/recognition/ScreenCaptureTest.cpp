#include <gtest/gtest.h>

#include <QPainter>

#include "platform/capture/fake/FakeScreenGrabber.h"
#include "recognition/CaptureGeometry.h"
#include "recognition/X11ScreenCapturer.h"

using namespace zeto;

namespace {

// A 1440 x 900 primary screen with a 1280 x 1024 screen above and to its right, so that the
// second screen lies at negative y in the top-left display space.
struct Desk {
    QImage image{2720, 1924, QImage::Format_RGB32};
    screen::ScreenLayout layout{{QRectF(0, 1024, 1440, 900), QRectF(1440, 0, 1280, 1024)}, 0};
    Desk() {
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(QRect(1440 + 100, 200, 50, 20), Qt::red);  // on the second screen
        p.fillRect(QRect(10, 1024 + 20, 30, 10), Qt::blue);   // on the primary
    }
    std::shared_ptr<FakeScreenGrabber> grabber() {
        return std::make_shared<FakeScreenGrabber>(image, layout);
    }
};

template <typename F>
std::optional<CaptureError> captureError(F f) {
    try {
        f();
    } catch (const CaptureError& e) {
        return e;
    }
    return std::nullopt;
}

TEST(CaptureGeometry, LocalRectanglesAreMeasuredFromTheirOwnDisplay) {
    Desk desk;
    // Global: the primary's bottom-left is the origin; the second screen starts at (1440, 900).
    const QRectF onSecond(1440 + 100, 900 + 1024 - 220, 50, 20);
    const LocalCaptureRect local = displayLocalCaptureRect(desk.layout, std::nullopt, onSecond);
    EXPECT_EQ(local.displayID, 2u);
    EXPECT_EQ(local.rect, QRectF(100, 200, 50, 20));
    const LocalCaptureRect onPrimary =
        displayLocalCaptureRect(desk.layout, std::nullopt, QRectF(10, 870, 30, 10));
    EXPECT_EQ(onPrimary.displayID, 1u);
    EXPECT_EQ(onPrimary.rect, QRectF(10, 20, 30, 10));
    // Off every screen: the primary, and a rectangle outside it.
    EXPECT_EQ(
        displayLocalCaptureRect(desk.layout, std::nullopt, QRectF(-500, -500, 10, 10)).displayID,
        1u);
    EXPECT_EQ(screenForDisplay(desk.layout, 7), std::nullopt);
    EXPECT_EQ(displayToCapture(desk.layout, std::nullopt, QPointF(2000, 1500)), 2u);
    EXPECT_EQ(displayToCapture(desk.layout, std::nullopt, std::nullopt), 1u);
}

TEST(X11ScreenCapturer, CapturesARegionOfAnyScreenPixelForPixel) {
    Desk desk;
    X11ScreenCapturer capturer(desk.grabber());
    const QRectF rect(1440 + 100, 900 + 1024 - 220, 50, 20);
    const CaptureResult c = capturer.capture(rect, std::nullopt);
    EXPECT_EQ(c.rect, rect);
    EXPECT_EQ(c.displayID, 2u);
    EXPECT_EQ(c.pixelSize, QSizeF(50, 20));
    EXPECT_EQ(c.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(c.image.pixel(49, 19), qRgb(255, 0, 0));
    EXPECT_EQ(capturer.capture(QRectF(10, 870, 1, 1), std::nullopt).image.size(), QSize(1, 1));
}

TEST(X11ScreenCapturer, EmptyRegionsRefusalsAndOtherFailuresTellThemselvesApart) {
    Desk desk;
    auto grabber = desk.grabber();
    X11ScreenCapturer capturer(grabber);
    EXPECT_EQ(captureError([&] { capturer.capture(QRectF(0, 0, 0.5, 40), std::nullopt); })->kind(),
              CaptureError::Kind::emptyRegion);
    // Past the display's edge: a failed capture, not a permission problem.
    const auto outside = captureError([&] { capturer.capture(QRectF(1400, 10, 100, 10), 1u); });
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->kind(), CaptureError::Kind::captureFailed);
    grabber->failure = ScreenGrabError(true, "refused");
    EXPECT_TRUE(captureError([&] { capturer.captureDisplay(std::nullopt); })->permissionDenied());
    grabber->failure = ScreenGrabError(false, "cannot connect to the X display");
    const auto unreachable = captureError([&] { capturer.captureDisplay(std::nullopt); });
    EXPECT_EQ(unreachable->kind(), CaptureError::Kind::captureFailed);
    EXPECT_FALSE(unreachable->permissionDenied());
    auto none = std::make_shared<FakeScreenGrabber>(QImage(), screen::ScreenLayout());
    EXPECT_EQ(captureError([&] { X11ScreenCapturer(none).captureDisplay(std::nullopt); })->kind(),
              CaptureError::Kind::noDisplay);
}

TEST(X11ScreenCapturer, AWholeDisplayIsTheScreenUnderThePointer) {
    Desk desk;
    auto grabber = desk.grabber();
    grabber->pointerAt = QPointF(1500, 100);  // desktop coordinates, on the second screen
    const CaptureResult c = X11ScreenCapturer(grabber).captureDisplay(std::nullopt);
    EXPECT_EQ(c.displayID, 2u);
    EXPECT_EQ(c.rect, QRectF(1440, 900, 1280, 1024));
    EXPECT_EQ(c.image.size(), QSize(1280, 1024));
    EXPECT_EQ(X11ScreenCapturer(grabber).captureDisplay(1u).rect, QRectF(0, 0, 1440, 900));
}

TEST(X11ScreenCapturer, AtTwoPixelsPerPointAFractionalRegionGetsWholeOutputPixels) {
    // Screens of 500 x 400 points side by side, painted at two pixels per point; each keeps its
    // corner where the server has it, so the second starts at 1000 in points as in pixels.
    QImage pixels(2000, 800, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    const screen::ScreenLayout layout({QRectF(0, 0, 500, 400), QRectF(1000, 0, 500, 400)}, 0, {},
                                      {2.0, 2.0});
    auto grabber = std::make_shared<FakeScreenGrabber>(pixels, layout);
    const CaptureResult c = X11ScreenCapturer(grabber).capture(QRectF(0, 100, 100.4, 50.2), 1u);
    EXPECT_EQ(c.image.size(), QSize(201, 100));
    EXPECT_EQ(X11ScreenCapturer(grabber).capture(QRectF(1100, 10, 10, 10), 2u).image.size(),
              QSize(20, 20));
    EXPECT_EQ(grabber->grabbed().last(), QRect(1200, 760, 20, 20));
    // The whole-display alternative crops whole pixels: origin down, far edges up.
    const QRectF global = layout.topLeftToGlobal(QRectF(10.3, 20.6, 100.2, 50.1));
    EXPECT_EQ(WholeDisplayCapturer(grabber).capture(global, 1u).image.size(), QSize(201, 101));
    EXPECT_EQ(grabber->grabbed().last(), QRect(0, 0, 1000, 800));
}

TEST(X11ScreenCapturer, AScaledScreenGivesTheRegionDrawnAtEveryRatio) {
    // A 1280 x 800 pixel screen with a red mark at pixels (300, 240) 120 x 60: at each ratio the
    // region drawn around it in points is grabbed from its own pixels, at full resolution, and
    // a whole-display read covers the whole screen.
    for (const qreal r : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(r);
        QImage pixels(1280, 800, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        QPainter(&pixels).fillRect(QRect(300, 240, 120, 60), Qt::red);
        const screen::ScreenLayout layout({QRectF(0, 0, 1280 / r, 800 / r)}, 0, {}, {r});
        auto grabber = std::make_shared<FakeScreenGrabber>(pixels, layout);
        const QRectF drawn = layout.topLeftToGlobal(QRectF(300 / r, 240 / r, 120 / r, 60 / r));
        const CaptureResult c = X11ScreenCapturer(grabber).capture(drawn, std::nullopt);
        EXPECT_EQ(grabber->grabbed().last(), QRect(300, 240, 120, 60));
        EXPECT_EQ(c.image.size(), QSize(120, 60));
        EXPECT_EQ(c.image.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(c.image.pixel(119, 59), qRgb(255, 0, 0));
        EXPECT_EQ(c.rect, drawn);
        const CaptureResult whole = X11ScreenCapturer(grabber).captureDisplay(std::nullopt);
        EXPECT_EQ(whole.image.size(), QSize(1280, 800));
        EXPECT_EQ(whole.rect, QRectF(0, 0, 1280 / r, 800 / r));
    }
}

}  // namespace
