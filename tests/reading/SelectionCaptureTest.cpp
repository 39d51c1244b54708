#include <gtest/gtest.h>

#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "reading/SelectionCapture.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

TEST(SelectionCapture, AccessibilityThenPrimaryThenTheCopyKeystroke) {
    const struct {
        const char* name;
        std::optional<QString> accessible;  // the focused element's selected text
        std::optional<QString> primary;
        std::optional<QString> copied;  // what the front application copies on the keystroke
        std::optional<SelectionSource> source;
        QString text;
        int keystrokes;
    } cases[] = {
        {"accessible", "from the element", "from primary", "copied", SelectionSource::accessibility,
         "from the element", 0},
        {"primary", std::nullopt, "from primary", "copied", SelectionSource::primary,
         "from primary", 0},
        {"blank primary", std::nullopt, "  \n\t", "copied", SelectionSource::copy, "copied", 1},
        {"no primary", std::nullopt, std::nullopt, "copied", SelectionSource::copy, "copied", 1},
        {"blank copy", std::nullopt, std::nullopt, " \n ", std::nullopt, "", 1},
        {"nothing copied", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bus = std::make_shared<accessibility::FakeAccessibilityBus>();
        auto element = std::make_shared<accessibility::FakeElement>();
        bus->focused = element;
        if (c.accessible) {
            element->text = *c.accessible;
            element->selection = accessibility::CharRange{0, c.accessible->size()};
        }
        auto reader = std::make_shared<AccessibilitySelectionReader>(
            bus, [] { return qint64(1); },
            [] { return screen::ScreenLayout({QRectF(0, 0, 1920, 1080)}, 0); });
        auto clipboard = std::make_shared<x11::FakeClipboard>();
        clipboard->primary = c.primary;
        auto keys = std::make_shared<x11::FakeKeySynthesizer>();
        if (c.copied)
            keys->onCopy = [&] { clipboard->copy(*c.copied); };
        auto front = std::make_shared<x11::FakeFrontApplication>();
        front->window.window = 5;
        front->window.wmClass = QStringLiteral("Gedit");
        CopySelectionFallback copy(clipboard, keys, front);
        SelectionCapture capture(reader, clipboard, &copy);

        bool done = false;
        std::optional<CapturedSelection> got;
        capture.read([&](std::optional<CapturedSelection> s) {
            EXPECT_FALSE(done);
            done = true;
            got = s;
        });
        ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
        EXPECT_EQ(keys->copies, c.keystrokes);
        ASSERT_EQ(got.has_value(), c.source.has_value());
        if (got) {
            EXPECT_EQ(got->source, *c.source);
            EXPECT_EQ(got->selection.text, c.text);
        }
    }
}

}  // namespace
