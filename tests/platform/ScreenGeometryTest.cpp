/*
 * Looks up the primary screen of a hand-built layout and the display number of one screen, and
 * expects an empty result where there is none.
 */
#include <gtest/gtest.h>

#include "platform/screen/ScreenGeometry.h"

using namespace zeto;
using namespace zeto::screen;

TEST(ScreenGeometry, PrimaryIsTheScreenAtTheOriginWhereverItLies) {
    // Two screens side by side, the primary on the right.
    const ScreenLayout layout({QRectF(0, 0, 1280, 800), QRectF(1280, 0, 1440, 900)}, 1);
    ASSERT_TRUE(primaryScreen(layout));
    // The second frame returns moved from x 1280 to 0.
    EXPECT_EQ(primaryScreen(layout)->frame, QRectF(0, 0, 1440, 900));
    EXPECT_FALSE(primaryScreen(ScreenLayout()));
}

TEST(ScreenGeometry, DisplayIDComesFromTheScreen) {
    EXPECT_EQ(displayID(Screen{"a", QRectF(), 7}), 7u);
    EXPECT_FALSE(displayID(Screen{"b", QRectF(), std::nullopt}));
}
