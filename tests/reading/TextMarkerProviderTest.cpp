#include <gtest/gtest.h>

#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/AccessibilityTextMarkerProvider.h"

using namespace zeto;
using namespace zeto::accessibility;

namespace {

std::shared_ptr<FakeElement> element(const QString& role, ElementRef parent = nullptr) {
    auto e = std::make_shared<FakeElement>();
    e->role = role;
    e->parent = std::move(parent);
    return e;
}

// The primary screen on the right of another: desktop and top-left coordinates differ in x.
screen::ScreenLayout twoScreens() {
    return screen::ScreenLayout({QRectF(0, 0, 1000, 800), QRectF(1000, 0, 1200, 900)}, 1);
}

TEST(AccessibilityTextMarkerProvider, WalksTheElementWithTheSelectionElseItsWebPage) {
    auto bus = std::make_shared<FakeAccessibilityBus>();
    auto window = element("frame");
    auto pane = element("scroll pane", window);
    auto page = element(kWebAreaRole, pane);
    auto field = element("text", page);
    EXPECT_FALSE(AccessibilityTextMarkerProvider::make(bus, field, twoScreens));  // no selection
    EXPECT_FALSE(AccessibilityTextMarkerProvider::make(bus, nullptr, twoScreens));

    page->text = "Page: Hello, big world.";
    page->selection = CharRange{13, 22};
    auto provider = AccessibilityTextMarkerProvider::make(bus, field, twoScreens);
    ASSERT_TRUE(provider);
    const auto selected = provider->selectedMarkerRange();
    ASSERT_TRUE(selected);
    EXPECT_EQ(provider->string(*selected), "big world");  // the page's selection

    // Words are stepped over the page's text.
    const TextMarker start = *provider->startMarker(*selected);
    const TextMarker bigEnd = *provider->nextWordEnd(start);
    EXPECT_EQ(bigEnd.offset, 16);
    EXPECT_EQ(provider->nextWordEnd(bigEnd)->offset, 22);
    EXPECT_EQ(provider->previousWordStart(bigEnd)->offset, 13);
    EXPECT_FALSE(provider->nextWordEnd(TextMarker{bigEnd.owner, 23}));
    // A marker of another element is not ours.
    EXPECT_FALSE(provider->nextWordEnd(TextMarker{field->identity(), 0}));
    EXPECT_FALSE(provider->string(TextMarkerRange{{field->identity(), 0}, bigEnd}));

    // The element's own selection comes first.
    field->text = "typed text";
    field->selection = CharRange{0, 5};
    auto own = AccessibilityTextMarkerProvider::make(bus, field, twoScreens);
    EXPECT_EQ(own->string(*own->selectedMarkerRange()), "typed");
}

TEST(AccessibilityTextMarkerProvider, BoxesAndTheVisibleFrameAreTopLeftOfThePrimaryScreen) {
    auto bus = std::make_shared<FakeAccessibilityBus>();
    auto window = element("frame");
    auto pane = element("scroll pane", window);
    auto page = element(kWebAreaRole, pane);
    page->text = "one two";
    page->selection = CharRange{0, 3};
    page->boxes = [](CharRange r) {
        return std::optional<QRectF>(QRectF(1100 + r.start, 100, 30, 10));
    };
    window->frame = QRectF(1000, 0, 800, 600);
    pane->frame = QRectF(1050, 50, 600, 400);
    page->frame = QRectF(1050, 20, 600, 900);  // taller than what the pane shows
    auto provider = AccessibilityTextMarkerProvider::make(bus, page, twoScreens);
    ASSERT_TRUE(provider);
    const auto range = provider->selectedMarkerRange();
    EXPECT_EQ(provider->bounds(*range), QRectF(100, 100, 30, 10));
    // The page as far as its scroll pane and window show it.
    EXPECT_EQ(provider->visibleFrame(), QRectF(50, 50, 600, 400));

    pane->frame = QRectF(0, 0, 500, 500);  // nothing of it inside the page's window
    window->frame = QRectF(1000, 0, 800, 600);
    page->frame = QRectF(1600, 0, 100, 100);
    EXPECT_FALSE(provider->visibleFrame());

    // A plain text field: clipped by its window alone.
    auto field = element("text", window);
    field->text = "abc";
    field->selection = CharRange{0, 3};
    window->frame = QRectF(1200, 100, 300, 200);
    EXPECT_EQ(AccessibilityTextMarkerProvider::make(bus, field, twoScreens)->visibleFrame(),
              QRectF(200, 100, 300, 200));
}

}  // namespace
