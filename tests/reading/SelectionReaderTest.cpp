/*
 * Tests what AccessibilitySelectionReader makes of a fake focused element: the selected text, its
 * words with their boxes, and the element itself when no word got a box. A blank or absent
 * selection sends the reader up the parents to a web area, whose selection is used instead. Each
 * test fills in the rig's element first and then makes one read per rig.
 */
#include <gtest/gtest.h>

#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "reading/AccessibilitySelectionReader.h"

using namespace zeto;
using namespace zeto::accessibility;

namespace {

// The screen is 1080 high, the number that the flipped y values are worked out from. The bus comes
// before the reader, which is built from it.
struct Rig {
    std::shared_ptr<FakeAccessibilityBus> bus = std::make_shared<FakeAccessibilityBus>();
    std::shared_ptr<FakeElement> element = std::make_shared<FakeElement>();
    AccessibilitySelectionReader reader{
        bus, [] { return qint64(4242); },
        [] { return screen::ScreenLayout({QRectF(0, 0, 1920, 1080)}, 0); }};
    Rig() { bus->focused = element; }
};

TEST(SelectionReader, BoxesWordsRelativeToTheSelectionAndFlipsThem) {
    Rig rig;
    rig.element->text = "Some text. Hello world";
    // The end is exclusive: "Some text. " takes 11 characters and "Hello world" another 11, which
    // gives 11 to 22.
    rig.element->selection = CharRange{11, 22};
    rig.element->boxes = [](CharRange r) -> std::optional<QRectF> {
        // Boxes are asked for with offsets in the element's text, so "Hello" is asked for at 11,
        // though its word range in the result starts at 0.
        if (r.start == 11)
            return QRectF(100, 50, 40, 20);
        return QRectF(150, 50, 0, 20);  // zero width: no box
    };
    const AccessibleSelection s = rig.reader.readAccessibleSelection();
    EXPECT_EQ(rig.bus->lastFrontPid, 4242);
    ASSERT_EQ(s.text, QString("Hello world"));
    ASSERT_TRUE(s.words);
    ASSERT_EQ(s.words->size(), 1);
    // The y is flipped to count from the bottom of the screen: 1080 - 50 - 20 = 1010. The range is
    // a start and a length within the selected text.
    EXPECT_EQ(s.words->at(0), (Word{"Hello", {0, 5}, QRectF(100, 1010, 40, 20)}));
    EXPECT_FALSE(s.element);
}

TEST(SelectionReader, CapsTheWordsAtThreeHundred) {
    Rig rig;
    for (int i = 0; i < 1000; ++i) rig.element->text += "w ";
    rig.element->selection = CharRange{0, rig.element->text.size()};
    rig.element->boxes = [](CharRange r) {
        return std::optional<QRectF>(QRectF(r.start, 0, 5, 5));
    };
    const AccessibleSelection s = rig.reader.readAccessibleSelection();
    ASSERT_TRUE(s.words);
    EXPECT_EQ(s.words->size(), AccessibilitySelectionReader::kWordCap);
    // The cap limits the calls to the application too, not just the words kept: none of the 700
    // words beyond it is asked for.
    EXPECT_EQ(rig.element->boxCalls, AccessibilitySelectionReader::kWordCap);
    // Each "w " is two characters, so the 300th word, index 299, starts at 598.
    EXPECT_EQ(s.words->last().range.location, 2 * 299);
}

TEST(SelectionReader, RoutesWithoutBoxesOrText) {
    {  // no box at all: the text and the element, for a text-marker walk
        Rig rig;
        rig.element->text = "abc def";
        rig.element->selection = CharRange{0, 7};
        const AccessibleSelection s = rig.reader.readAccessibleSelection();
        EXPECT_EQ(s.text, QString("abc def"));
        // The list is present but empty, which differs from the missing list of a read that found
        // nothing.
        EXPECT_TRUE(s.words && s.words->isEmpty());
        EXPECT_EQ(s.element, rig.element);
    }
    {  // blank selection: the web page holding the element is asked
        Rig rig;
        rig.element->text = "   \n ";
        rig.element->selection = CharRange{0, 5};
        auto page = std::make_shared<FakeElement>();
        page->role = kWebAreaRole;
        page->text = "page text here";
        page->selection = CharRange{5, 9};
        rig.element->parent = page;
        const AccessibleSelection s = rig.reader.readAccessibleSelection();
        EXPECT_EQ(s.text, QString("text"));
        EXPECT_EQ(s.element, page);
    }
    {  // a web area more than 40 levels up is not found
        Rig rig;
        rig.element->selection = std::nullopt;
        ElementRef child = rig.element;
        // Puts 41 plain parents above the element, so the page is the 42nd ancestor and lies
        // beyond the search.
        for (int i = 0; i < 41; ++i) {
            auto p = std::make_shared<FakeElement>();
            static_cast<FakeElement*>(child.get())->parent = p;
            child = p;
        }
        auto page = std::make_shared<FakeElement>();
        page->role = kWebAreaRole;
        page->text = "x";
        page->selection = CharRange{0, 1};
        static_cast<FakeElement*>(child.get())->parent = page;
        EXPECT_FALSE(rig.reader.readAccessibleSelection().text);
    }
    {  // no bus
        Rig rig;
        rig.bus->available = false;
        const AccessibleSelection s = rig.reader.readAccessibleSelection();
        EXPECT_FALSE(s.text || s.words || s.element);
    }
}

}  // namespace
