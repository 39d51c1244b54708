/*
 * Feeds synthetic mouse and key events to the selection view and checks the rectangles it answers,
 * its size label and its hint panel, then drives the selector that opens such a view on a chosen
 * screen. Events use Qt's top-left coordinates while answers are measured from the bottom left, so
 * expected y values are flipped against the height. Answers are collected in lists, with nullopt
 * for a cancelled selection, so a missing or doubled answer shows as a wrong length.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "foundation/Localization.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "recognition/RegionSelector.h"

using namespace zeto;

namespace {

// Follows Qt's convention: the first button argument is the one that caused the event, so a move
// has none, and the second is what is held afterwards, so a release has none. Delivery is
// synchronous, so results can be checked as soon as this returns.
void mouse(QWidget& w, QEvent::Type type, QPointF at) {
    QMouseEvent e(
        type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// Sends two moves, so a start callback tied to moves instead of the press would be counted twice.
void drag(QWidget& w, QPointF from, QPointF to) {
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, (from + to) / 2);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

void key(QWidget& w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// The view on its own, 1000 x 800, answering in its bottom-left coordinates.
struct View {
    RegionSelectionView view{true};
    QList<std::optional<QRectF>> results;
    View() {
        view.resize(1000, 800);
        // The callback keeps this, so a View has to stay where it was built.
        view.onComplete = [this](std::optional<QRectF> r) { results.append(r); };
    }
};

// The language is shared by the whole process, so it is put back on leaving the scope, even when
// an assertion returns early. Nested uses unwind in reverse order.
struct Language {
    explicit Language(AppLanguage l) : saved(Localization::shared().language) {
        Localization::shared().language = l;
    }
    ~Language() { Localization::shared().language = saved; }
    AppLanguage saved;
};

TEST(RegionSelectionView, ADragIsReportedNormalisedFromTheBottomLeft) {
    View v;
    int starts = 0;
    v.view.onDragStart = [&] { ++starts; };
    // (100, 100) to (40, 160) measured from the bottom: y 700 and 640 from the top.
    drag(v.view, QPointF(100, 700), QPointF(40, 640));
    // Stops the test here if nothing was answered, since the next line indexes the list.
    ASSERT_EQ(v.results.size(), 1);
    // Bottom edge 800 - 700 = 100, top edge 800 - 640 = 160, so the height is 60; x runs from 40
    // to 100 although the drag went leftwards.
    EXPECT_EQ(v.results[0], QRectF(40, 100, 60, 60));
    // The press started the drag, once; moving and letting go did not.
    EXPECT_EQ(starts, 1);
}

TEST(RegionSelectionView, ClicksTinyDragsAndEscapeCancelOtherKeysDoNot) {
    View v;
    // 200 tall does not make up for being 3 wide: both sides must reach the minimum.
    drag(v.view, QPointF(10, 10), QPointF(13, 210));  // 3 wide
    mouse(v.view, QEvent::MouseButtonPress, QPointF(50, 50));
    mouse(v.view, QEvent::MouseButtonRelease, QPointF(50, 50));
    key(v.view, Qt::Key_A);
    mouse(v.view, QEvent::MouseButtonPress, QPointF(50, 50));
    mouse(v.view, QEvent::MouseMove, QPointF(150, 150));
    key(v.view, Qt::Key_Escape);
    // One answer each for the thin drag, the click and Escape in mid-drag; the A key added none.
    EXPECT_EQ(v.results, (QList<std::optional<QRectF>>{std::nullopt, std::nullopt, std::nullopt}));
    drag(v.view, QPointF(10, 10), QPointF(14, 14));  // exactly the smallest selection
    // The lower edge is at 14 from the top, so y is 800 - 14 = 786.
    EXPECT_EQ(v.results.last(), QRectF(10, 786, 4, 4));
}

TEST(RegionSelectionView, TheSizeLabelStaysOnScreenAndFollowsTheLanguage) {
    Language english(AppLanguage::english);
    View v;
    mouse(v.view, QEvent::MouseButtonPress, QPointF(200, 100));
    mouse(v.view, QEvent::MouseMove, QPointF(300, 150));
    EXPECT_EQ(v.view.sizeLabelText(), QString::fromUtf16(u"100 × 50"));
    QRectF label = v.view.sizeLabelRect();
    EXPECT_DOUBLE_EQ(label.right(), 300);  // aligned with the right edge in English
    // The selection ends at 150 and the gap is 8.
    EXPECT_DOUBLE_EQ(label.top(), 158);    // below the selection
    // Touching the bottom of the screen: above it.
    mouse(v.view, QEvent::MouseMove, QPointF(300, 800));
    // The drag is still open from (200, 100), so the selection now ends at 800 and a label below
    // it would start at 808, outside the view.
    label = v.view.sizeLabelRect();
    EXPECT_DOUBLE_EQ(label.bottom(), 100 - 8);
    // At the right edge: kept 8 inside.
    mouse(v.view, QEvent::MouseButtonPress, QPointF(960, 100));
    mouse(v.view, QEvent::MouseMove, QPointF(1000, 150));
    // Aligned with the selection the label would end at 1000; the limit is 992, with a little room
    // for rounding.
    EXPECT_LE(v.view.sizeLabelRect().right(), 1000 - 8 + 0.001);
    {
        Language hebrew(AppLanguage::hebrew);
        mouse(v.view, QEvent::MouseButtonPress, QPointF(200, 100));
        mouse(v.view, QEvent::MouseMove, QPointF(300, 150));
        EXPECT_DOUBLE_EQ(v.view.sizeLabelRect().left(), 200);  // aligned with the left edge
    }
}

TEST(RegionSelectionView, TheHintReadsInTheInterfaceLanguagesDirection) {
    View v;
    {
        Language english(AppLanguage::english);
        // Asked for again in each scope on the same view, so the layout has to follow the current
        // language and not the one in force when the view was built.
        const auto l = v.view.hintLayout();
        EXPECT_DOUBLE_EQ(l.title.left(), l.panel.left() + 16);
        EXPECT_LT(l.divider.left(), l.keycap.left());
        EXPECT_LT(l.keycap.right(), l.cancel.left());
        EXPECT_NEAR(l.panel.center().x(), 500, 0.5);
        EXPECT_NEAR(l.panel.center().y(), 400, 0.5);
    }
    {
        Language hebrew(AppLanguage::hebrew);
        const auto l = v.view.hintLayout();
        EXPECT_DOUBLE_EQ(l.title.right(), l.panel.right() - 16);
        EXPECT_GT(l.divider.left(), l.keycap.right());
        EXPECT_GT(l.keycap.left(), l.cancel.right());
        // One unit looser than the 16 used for the title's margin.
        EXPECT_GE(l.cancel.left(), l.panel.left() + 15);
    }
    // Something is drawn: the dimmed screen and a panel of another colour in the middle.
    QImage shot(v.view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without this the alpha read below could be left-over
    // memory.
    shot.fill(Qt::transparent);
    v.view.render(&shot);
    EXPECT_GT(qAlpha(shot.pixel(10, 10)), 60);
    EXPECT_NE(shot.pixel(10, 10), shot.pixel(v.view.hintLayout().panel.center().toPoint()));
}

TEST(RegionSelector, ANewSelectionCancelsTheOpenOneAndFinishCallsOnce) {
    RegionSelector selector;
    // The selector takes ownership on the next line; this plain pointer is kept only to read the
    // recording at the end.
    auto* announcer = new announce::RecordingAnnouncer;
    selector.setAnnouncer(std::unique_ptr<announce::Announcer>(announcer));
    const screen::ScreenLayout layout({QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1280, 900)}, 0);
    const screen::Screen second = layout.screens()[1];
    QList<std::optional<QRectF>> first, next;
    int starts = 0;
    selector.onDragStart = [&] { ++starts; };
    selector.select(second, layout, [&](std::optional<QRectF> r) { first.append(r); });
    QWidget* opened = selector.window();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->geometry(), QRect(1440, 0, 1280, 900));
    selector.select(second, layout, [&](std::optional<QRectF> r) { next.append(r); });
    // Opening another selection answers the first with nullopt before any input arrives.
    EXPECT_EQ(first, (QList<std::optional<QRectF>>{std::nullopt}));
    // A drag on the second screen, from (100, 100) to (40, 160) measured from its bottom left.
    drag(*selector.window(), QPointF(100, 800), QPointF(40, 740));
    // The answer is in global coordinates: x is 1440 + 40 = 1480 and y is 900 - 800 = 100.
    EXPECT_EQ(next, (QList<std::optional<QRectF>>{QRectF(1480, 100, 60, 60)}));
    EXPECT_EQ(starts, 1);  // the drag's start was told
    selector.finish(std::nullopt);
    // The drag had already answered, so the extra finish must not call back again.
    EXPECT_EQ(next.size(), 1);
    EXPECT_EQ(selector.window(), nullptr);
    EXPECT_EQ(announcer->announcements.size(), 2);
}

}  // namespace
