#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/screen/ScreenCoordinates.h"

using namespace zeto::screen;

namespace {

struct LayoutCase {
    const char* name;
    QList<QRectF> desktop;
    int primary;
    QRectF desktopRect;
    QRectF expectedGlobal;
};

class ScreenLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayoutTest, ConvertsBothWays) {
    const LayoutCase& c = GetParam();
    ScreenLayout layout(c.desktop, c.primary);
    EXPECT_EQ(layout.toGlobal(c.desktopRect), c.expectedGlobal);
    EXPECT_EQ(layout.toDesktop(c.expectedGlobal), c.desktopRect);
    EXPECT_EQ(layout.toDesktop(layout.toGlobal(c.desktopRect.center())), c.desktopRect.center());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ScreenLayoutTest,
    testing::Values(
        // One 1920x1080 screen: an accessibility box at (100, 50) 40x20 ends 1010 up.
        LayoutCase{"single",
                   {QRectF(0, 0, 1920, 1080)},
                   0,
                   QRectF(100, 50, 40, 20),
                   QRectF(100, 1010, 40, 20)},
        // Primary on the right of a taller screen whose top lies above the primary's.
        LayoutCase{"leftTaller",
                   {QRectF(0, 0, 1280, 1440), QRectF(1280, 200, 1920, 1080)},
                   1,
                   QRectF(10, 0, 100, 20),
                   QRectF(-1270, 1260, 100, 20)},
        // A screen below and to the right of the primary.
        LayoutCase{"belowRight",
                   {QRectF(0, 0, 1920, 1080), QRectF(1920, 1080, 800, 600)},
                   0,
                   QRectF(2000, 1100, 50, 10),
                   QRectF(2000, -30, 50, 10)},
        // Primary not at the root origin.
        LayoutCase{"primaryOffset",
                   {QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1200, 900)},
                   1,
                   QRectF(1100, 100, 10, 10),
                   QRectF(100, 790, 10, 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenLayout, ScreenFramesAndLookup) {
    ScreenLayout layout({QRectF(0, 0, 1280, 1440), QRectF(1280, 200, 1920, 1080)}, 1);
    const auto screens = layout.screens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[1].frame, QRectF(0, 0, 1920, 1080));  // the primary starts at (0, 0)
    EXPECT_EQ(screens[0].frame, QRectF(-1280, -160, 1280, 1440));
    EXPECT_EQ(layout.primaryScreen()->frame, QRectF(0, 0, 1920, 1080));
    // A point on the shared edge belongs to the screen whose left edge it lies on.
    EXPECT_EQ(layout.screenContaining(QPointF(0, 500))->frame, screens[1].frame);
    EXPECT_EQ(layout.screenFor(QRectF(-50, 10, 20, 20))->frame, screens[0].frame);
    EXPECT_FALSE(layout.screenFor(QRectF(5000, 5000, 10, 10)).has_value());
}

TEST(ScreenLayout, ScreenUnderTheMouse) {
    // The primary on the right, a second screen on its left.
    const ScreenLayout layout({QRectF(0, 0, 1280, 1440), QRectF(1280, 200, 1920, 1080)}, 1);
    const QRectF left(-1280, -160, 1280, 1440), primary(0, 0, 1920, 1080);
    const struct {
        QPointF mouse;
        QRectF screen;
    } cases[] = {
        {{-10, 700}, left},      {{100, 100}, primary},
        {{0, 500}, primary},      // a left edge is inside
        {{-1280, 0}, left},       // and so is a bottom edge
        {{1920, 500}, primary},   // past every screen's right edge: the primary
        {{-500, 1280}, primary},  // on the left screen's top edge: outside it
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.screenUnderMouse(c.mouse)->frame, c.screen)
            << c.mouse.x() << "," << c.mouse.y();
    EXPECT_FALSE(ScreenLayout().screenUnderMouse({0, 0}).has_value());
}

TEST(ScreenLayout, MouseLocationIsThePointerInGlobalCoordinates) {
    // Moves the pointer: only on the offscreen platform's own.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    const ScreenLayout layout({QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1200, 900)}, 0);
    QCursor::setPos(1100, 100);
    EXPECT_EQ(layout.mouseLocation(), QPointF(1100, 700));
    EXPECT_EQ(layout.screenUnderMouse(layout.mouseLocation())->frame,
              QRectF(1000, -100, 1200, 900));
    // The running application's own screens: the pointer is on one of them.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    const auto current = screenUnderMouse();
    ASSERT_TRUE(current.has_value());
    EXPECT_TRUE(current->frame.contains(ScreenLayout::current().mouseLocation()));
}

TEST(ScreenLayout, DevicePixelsScaleEachScreenFromItsOwnCorner) {
    // A primary of 1280 x 800 device pixels at each ratio, and beside it an unscaled screen
    // whose corner stays at device x 1280 (Qt keeps a screen's corner where the server has it).
    for (const qreal r : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(r);
        const ScreenLayout layout({QRectF(0, 0, 1280 / r, 800 / r), QRectF(1280, 0, 1280, 800)}, 0,
                                  {}, {r, 1.0});
        EXPECT_EQ(layout.screens()[0].devicePixelRatio, r);
        EXPECT_EQ(layout.deviceFrame(0), QRectF(0, 0, 1280, 800));
        EXPECT_EQ(layout.deviceFrame(1), QRectF(1280, 0, 1280, 800));
        const QRectF word(100, 50, 40, 20);
        EXPECT_EQ(layout.toDevicePixels(word), QRectF(100 * r, 50 * r, 40 * r, 20 * r));
        EXPECT_EQ(layout.fromDevicePixels(layout.toDevicePixels(word)), word);
        EXPECT_EQ(layout.toDevicePixels(QRectF(1300, 10, 10, 10)), QRectF(1300, 10, 10, 10));
        // A display named for a rectangle that lies across both.
        EXPECT_EQ(layout.toDevicePixels(QRectF(600, 0, 20, 20), 1u).width(), 20 * r);
        EXPECT_EQ(layout.fromDevicePixels(QRectF(1290, 0, 4, 4)), QRectF(1290, 0, 4, 4));
    }
    // No ratio given is one pixel per point.
    EXPECT_EQ(ScreenLayout({QRectF(0, 0, 10, 10)}, 0).toDevicePixels(QRectF(1, 2, 3, 4)),
              QRectF(1, 2, 3, 4));
}

TEST(ScreenLayout, EmptyLayoutHasZeroHeightAndNoScreen) {
    ScreenLayout layout;
    EXPECT_EQ(layout.primaryHeight(), 0);
    EXPECT_FALSE(layout.primaryScreen().has_value());
    EXPECT_EQ(flipped(QRectF(1, 2, 3, 4), 0), QRectF(1, -6, 3, 4));
}

}  // namespace
