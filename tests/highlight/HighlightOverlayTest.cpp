/*
 * Tests the highlight drawing at two levels. HighlightView is driven directly with a hand-moved
 * clock, so each animation can be inspected at a chosen moment without waiting. HighlightOverlay
 * is driven with a fake compositor and a replaceable screen layout, to check how it converts
 * global boxes to its view and when it keeps, rebuilds or drops that view. Boxes count y upwards
 * from the bottom, while widget geometry counts it downwards.
 */
#include <gtest/gtest.h>

#include "highlight/HighlightOverlay.h"
#include "highlight/HighlightView.h"
#include "platform/x11/fake/FakeCompositorWatch.h"

using namespace zeto;

namespace {

// The returned function reads now through this, so a test moves time by changing the field. The
// clock must stay at its address and outlive the view, which is why ViewRig declares it first.
struct FakeClock {
    qint64 now = 1000;
    HighlightView::Clock clock() {
        return [this] { return now; };
    }
};

struct ViewRig {
    FakeClock time;
    HighlightView view{QSize(1440, 900), nullptr, time.clock()};
    // The same box serves as the only sentence box and as the word, so both layers cover the same
    // place.
    void move(const QRectF& word, bool animate = true) {
        view.update({word}, QColor(255, 200, 0, 30), QColor(255, 200, 0, 90), QColor(255, 200, 0),
                    animate, word);
    }
};

}  // namespace

TEST(HighlightView, NearbyMeansOverlappingAndWithinEightHeights) {
    // Eight heights of 20 allow 160 between centres. The first pair shares a line with centres 65
    // apart. The second box spans y 70 to 90, below the line that starts at 100. The third is on
    // the line, but 595 away.
    EXPECT_TRUE(HighlightView::isNearby({100, 100, 60, 20}, {170, 100, 50, 20}));
    EXPECT_FALSE(HighlightView::isNearby({100, 100, 60, 20}, {10, 70, 50, 20}));
    EXPECT_FALSE(HighlightView::isNearby({100, 100, 60, 20}, {700, 100, 50, 20}));
}

TEST(HighlightView, FirstMoveJumpsThenGlidesAlongALineAndFadesFarAway) {
    ViewRig rig;
    rig.move({100, 100, 40, 18});  // grown to 24 high
    EXPECT_EQ(rig.view.runningAnimation(), QString());
    // Growing adds 4 on the left and right and 3 above and below: 100 - 4 = 96, 100 - 3 = 97, 40 +
    // 8 = 48 and 18 + 6 = 24.
    EXPECT_EQ(rig.view.wordFrame(), QRectF(96, 97, 48, 24));
    EXPECT_EQ(rig.view.wordOpacity(), 1);

    rig.move({200, 100, 40, 18});  // centres 100 apart, within 8 × 24
    EXPECT_EQ(rig.view.runningAnimation(), "glide");
    // No time has passed since the move, so the box on screen is still at the old place, although
    // its target is now x 196.
    EXPECT_EQ(rig.view.presentedWordFrame(), QRectF(96, 97, 48, 24));
    rig.time.now += 60;
    const QRectF midway = rig.view.presentedWordFrame();
    EXPECT_GT(midway.x(), 96);
    EXPECT_LT(midway.x(), 196);

    // Interrupted, the next glide starts where the box is on screen.
    rig.move({240, 100, 40, 18});
    EXPECT_EQ(rig.view.presentedWordFrame(), midway);

    rig.time.now += 200;
    rig.move({540, 100, 40, 18});  // 300 away: more than 192
    EXPECT_EQ(rig.view.runningAnimation(), "fade");
    // A fade starts with the ghost fully visible and the word invisible, and 200 ms later the two
    // have changed places.
    EXPECT_EQ(rig.view.ghostOpacity(), 1);
    EXPECT_EQ(rig.view.wordOpacity(), 0);
    rig.time.now += 200;
    EXPECT_EQ(rig.view.ghostOpacity(), 0);
    EXPECT_EQ(rig.view.wordOpacity(), 1);

    // Grown, this box spans y 57 to 81 and shares no height with the previous 97 to 121. Its
    // centre is also 530 to the left.
    rig.move({10, 60, 40, 18});  // the next line
    EXPECT_EQ(rig.view.runningAnimation(), "fade");
}

TEST(HighlightView, ClearedOrUnanimatedMovesJump) {
    ViewRig rig;
    rig.move({100, 100, 40, 18});
    // Clearing forgets the last box, so the next move has nothing to glide from, even though it
    // lands just 20 away.
    rig.view.clearBoxes();
    EXPECT_EQ(rig.view.wordOpacity(), 0);
    EXPECT_EQ(rig.view.wordRect(), QRectF());
    rig.move({120, 100, 40, 18});
    EXPECT_EQ(rig.view.runningAnimation(), QString());
    rig.move({160, 100, 40, 18}, false);
    EXPECT_EQ(rig.view.runningAnimation(), QString());
    EXPECT_EQ(rig.view.wordFrame(), QRectF(156, 97, 48, 24));
}

TEST(HighlightView, SentenceCornersFollowTheGrownBox) {
    // An 8 by 10 box grows to 16 by 16 and gets radius 6. A 2 by 2 box grows to 10 by 8, where the
    // radius is 4, half of the height.
    EXPECT_EQ(HighlightView::sentenceCornerRadius(HighlightView::grown({0, 0, 8, 10})), 6);
    EXPECT_EQ(HighlightView::sentenceCornerRadius(HighlightView::grown({0, 0, 2, 2})), 4);
    EXPECT_FALSE(HighlightView::sentencePath({}));
}

TEST(HighlightView, ShapedDrawingKeepsTheInsideOfTheWordBoxOutOfTheWindow) {
    ViewRig rig;
    rig.view.setDrawing(HighlightView::Drawing::shaped);
    rig.move({100, 100, 40, 18});
    const QRegion shape = rig.view.shapeRegion();
    // Widget coordinates: the grown box spans x 96..144 and y 900-121..900-97.
    EXPECT_TRUE(shape.contains(QPoint(97, 900 - 110)));    // the ring's left side
    EXPECT_FALSE(shape.contains(QPoint(120, 900 - 110)));  // the word's text stays uncovered
    EXPECT_TRUE(shape.contains(QPoint(120, 900 - 98)));    // the sentence's underline
    // A far word jumps: fading needs a compositor.
    rig.move({900, 100, 40, 18});
    EXPECT_EQ(rig.view.runningAnimation(), QString());
    rig.view.clearBoxes();
    EXPECT_TRUE(rig.view.shapeRegion().isEmpty());
}

namespace {

// The overlay owns the fake compositor; the raw pointer is kept to steer it and is valid as long
// as the overlay lives. The layout and reduce are read through this at each call, so a test can
// change them after construction.
struct OverlayRig {
    x11::FakeCompositorWatch* compositor = new x11::FakeCompositorWatch(true);
    screen::ScreenLayout layout{{QRectF(0, 0, 1280, 800), QRectF(1280, 0, 1280, 800)}, 1};
    HighlightOverlay overlay{std::unique_ptr<x11::CompositorWatch>(compositor),
                             [this] { return layout; }};
    bool reduce = false;
    OverlayRig() {
        overlay.reduceMotion = [this] { return reduce; };
    }
    void move(const QRectF& word) {
        overlay.moveHighlight(word, {word}, Qt::yellow, Qt::yellow, QColor());
    }
};

}  // namespace

TEST(HighlightOverlay, MovesConvertGlobalBoxesToTheScreensView) {
    OverlayRig rig;
    rig.move({10, 10, 10, 10});  // no window yet: ignored
    EXPECT_EQ(rig.overlay.wordUpdates(), 0);

    const screen::Screen left = rig.layout.screens()[0];
    // The second screen is the primary one and holds the origin, so the screen to its left begins
    // at x -1280.
    ASSERT_EQ(left.frame, QRectF(-1280, 0, 1280, 800));
    rig.overlay.present(left);
    ASSERT_TRUE(rig.overlay.highlightView());
    EXPECT_EQ(rig.overlay.highlightView()->geometry(), QRect(0, 0, 1280, 800));
    rig.move({-1000, 300, 50, 20});
    EXPECT_EQ(rig.overlay.wordUpdates(), 1);
    // The view's x counts from the left edge of its screen: -1000 - (-1280) = 280.
    EXPECT_EQ(rig.overlay.lastWordRect(), QRectF(280, 300, 50, 20));
}

TEST(HighlightOverlay, HideKeepsTheWindowAndReduceMotionJumps) {
    OverlayRig rig;
    rig.overlay.present(rig.layout.screens()[1]);
    HighlightView* view = rig.overlay.highlightView();
    rig.move({100, 100, 40, 20});
    rig.overlay.hide();
    EXPECT_FALSE(rig.overlay.isPresented());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->wordOpacity(), 0);
    rig.overlay.present(rig.layout.screens()[0]);
    EXPECT_EQ(rig.overlay.highlightView(), view);
    EXPECT_TRUE(view->isVisible());

    rig.reduce = true;
    rig.move({-1000, 100, 40, 20});
    rig.move({-950, 100, 40, 20});
    // The two words are on one line and 50 apart, which is near enough to glide, so reduced motion
    // is what makes the second one jump.
    EXPECT_EQ(view->runningAnimation(), QString());
}

TEST(HighlightOverlay, FollowsTheCompositorAndTheScreenArrangement) {
    OverlayRig rig;
    rig.overlay.present(rig.layout.screens()[0]);
    EXPECT_EQ(rig.overlay.highlightView()->drawing(), HighlightView::Drawing::translucent);
    rig.compositor->setCompositing(false);
    EXPECT_EQ(rig.overlay.highlightView()->drawing(), HighlightView::Drawing::shaped);

    // The left screen moves: the window is rebuilt on the screen that overlaps it.
    rig.layout = screen::ScreenLayout({QRectF(0, 100, 1280, 800), QRectF(1280, 0, 1280, 800)}, 1);
    rig.overlay.screenParametersChanged();
    ASSERT_TRUE(rig.overlay.highlightView());
    EXPECT_EQ(rig.overlay.highlightView()->drawing(), HighlightView::Drawing::shaped);
    // The left screen's bottom is now 100 + 800 = 900 down from the top, 100 below the bottom of
    // the 800 high primary screen. Counted upwards, that makes its y -100.
    EXPECT_EQ(rig.overlay.currentScreenFrame(), QRectF(-1280, -100, 1280, 800));

    // While hidden there is nothing to show on the new arrangement, so the window is dropped and
    // not rebuilt.
    rig.overlay.hide();
    rig.overlay.screenParametersChanged();
    EXPECT_FALSE(rig.overlay.highlightView());
}
