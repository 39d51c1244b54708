#include <gtest/gtest.h>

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

TEST(ScreenLayout, EmptyLayoutHasZeroHeightAndNoScreen) {
    ScreenLayout layout;
    EXPECT_EQ(layout.primaryHeight(), 0);
    EXPECT_FALSE(layout.primaryScreen().has_value());
    EXPECT_EQ(flipped(QRectF(1, 2, 3, 4), 0), QRectF(1, -6, 3, 4));
}

}  // namespace
