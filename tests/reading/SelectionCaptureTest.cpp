/*
 * Runs a read of the selected text against fakes of the accessibility bus, clipboard, keyboard and
 * front application. A SelectionCapture asks its reader for the focused element's selection first,
 * then takes the primary selection, and only then has the copy keystroke pressed. The answer
 * arrives through a callback and carries text without word boxes. A SelectionWordBoxer is then
 * begun on that answer and hands over growing word lists until it reports that it is done. The
 * fakes count keystrokes, front application queries and box calls, so the tests can also check
 * what was not asked.
 */
#include <gtest/gtest.h>

#include <QThread>

#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "reading/SelectionCapture.h"
#include "reading/SelectionWordBoxer.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Each row gives what the three sources hold, and the source, text and number of copy keystrokes
// expected. White space alone counts as no selection: a blank primary moves on to the keystroke,
// and a blank copy ends with no result although the keystroke was pressed.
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
        // The element gets text and a selection only when the row has them. Without them the
        // reader finds nothing and the capture has to move on to the clipboard.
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
        // The fake application changes the clipboard only in answer to the keystroke, so copied
        // text in the result proves that the keystroke came first. In the last row nothing is set,
        // and the capture must still answer instead of waiting for ever.
        if (c.copied)
            keys->onCopy = [&] { clipboard->copy(*c.copied); };
        auto front = std::make_shared<x11::FakeFrontApplication>();
        front->window.window = 5;
        front->window.wmClass = QStringLiteral("Gedit");
        // The capture holds a plain pointer to this fallback, so the fallback is declared first
        // and is destroyed after it.
        CopySelectionFallback copy(clipboard, keys, front);
        SelectionCapture capture(reader, clipboard, &copy);

        bool done = false;
        std::optional<CapturedSelection> got;
        capture.read([&](std::optional<CapturedSelection> s) {
            // Fails on a second call: the callback has to run exactly once for a read.
            EXPECT_FALSE(done);
            done = true;
            got = s;
        });
        ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
        EXPECT_EQ(keys->copies, c.keystrokes);
        // Stops here on a mismatch, so that the expected source below is dereferenced only when
        // the row has one.
        ASSERT_EQ(got.has_value(), c.source.has_value());
        if (got) {
            EXPECT_EQ(got->source, *c.source);
            EXPECT_EQ(got->selection.text, c.text);
        }
    }
}

// Prepared while the chord is held, the read asks the window system for the front application
// then and not again; the read after it asks at its own time.
TEST(SelectionCapture, APreparedReadTakesTheFrontApplicationAtItsPreparation) {
    auto bus = std::make_shared<accessibility::FakeAccessibilityBus>();
    auto element = std::make_shared<accessibility::FakeElement>();
    element->text = QStringLiteral("Selected words.");
    element->selection = accessibility::CharRange{0, element->text.size()};
    bus->focused = element;
    qint64 front = 100;
    int asked = 0;
    // The process id is a variable and each query is counted, so the test can tell when the
    // question was asked as well as what it returned.
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        bus,
        [&] {
            ++asked;
            return front;
        },
        [] { return screen::ScreenLayout({QRectF(0, 0, 1920, 1080)}, 0); });
    // With neither clipboard nor copy fallback, the accessibility route is the only one that can
    // give an answer.
    SelectionCapture capture(reader, nullptr, nullptr);
    std::optional<CapturedSelection> got;
    // The result is checked right after the call with no wait, so this route has to answer before
    // read returns. Clearing the old result first keeps the second read from passing on the answer
    // of the first.
    const auto read = [&] {
        got.reset();
        capture.read([&](std::optional<CapturedSelection> s) { got = s; });
        ASSERT_TRUE(got);
        EXPECT_EQ(got->source, SelectionSource::accessibility);
    };

    capture.prepare();
    EXPECT_EQ(asked, 1);
    front = 200;  // what a late question would find
    read();
    EXPECT_EQ(asked, 1) << "the read asked the window system again";
    // The bus was given 100, the value at preparation, although the variable already held 200 when
    // the read ran.
    EXPECT_EQ(bus->lastFrontPid, 100);

    read();
    EXPECT_EQ(asked, 2) << "a preparation serves one read";
    EXPECT_EQ(bus->lastFrontPid, 200);
}

}  // namespace

namespace {

// A focused element whose whole text is selected, made of three-character words such as "w0 " and
// "w1 ", so word n starts at offset 3n. Each box takes its x from the start of the range asked
// for, so boxing the same range twice gives equal words. The bus is declared before the reader
// because the reader's initialiser uses it.
struct LongSelection {
    std::shared_ptr<accessibility::FakeAccessibilityBus> bus =
        std::make_shared<accessibility::FakeAccessibilityBus>();
    std::shared_ptr<accessibility::FakeElement> element =
        std::make_shared<accessibility::FakeElement>();
    std::shared_ptr<AccessibilitySelectionReader> reader =
        std::make_shared<AccessibilitySelectionReader>(
            bus, [] { return qint64(1); },
            [] { return screen::ScreenLayout({QRectF(0, 0, 1920, 1080)}, 0); });
    const screen::ScreenLayout layout{{QRectF(0, 0, 1920, 1080)}, 0};

    explicit LongSelection(int words, int boxMs = 0) {
        for (int i = 0; i < words; ++i) element->text += QStringLiteral("w%1 ").arg(i % 10);
        element->selection = accessibility::CharRange{0, element->text.size()};
        // Takes the delay by value, since this function is called long after the constructor's
        // parameter is gone. The sleep stands for an application that is slow to answer.
        element->boxes = [boxMs](accessibility::CharRange r) {
            if (boxMs > 0)
                QThread::msleep(boxMs);
            return std::optional<QRectF>(QRectF(r.start, 10, 5, 5));
        };
        bus->focused = element;
    }
};

}  // namespace

TEST(SelectionCapture, HandsTheTextOverBeforeAnyWordIsBoxed) {
    LongSelection selection(1000);
    SelectionCapture capture(selection.reader, nullptr, nullptr);
    std::optional<CapturedSelection> got;
    // Starts at -1 so that a callback that never ran can't be mistaken for one that ran before any
    // box call.
    int boxCallsThen = -1;
    capture.read([&](std::optional<CapturedSelection> s) {
        got = s;
        boxCallsThen = selection.element->boxCalls;
    });
    ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }, 5000));
    EXPECT_EQ(boxCallsThen, 0) << "the text waited for the word boxes";
    EXPECT_EQ(got->selection.text, selection.element->text);
    EXPECT_FALSE(got->selection.words);
    EXPECT_EQ(got->selection.unboxedFrom, 0);

    // Boxed behind it, slice by slice: the first words alone, then the rest up to the cap, the
    // same words the reader boxes at once.
    SelectionWordBoxer boxer(selection.reader);
    QList<qsizetype> deliveries;
    QList<Word> words;
    std::optional<bool> done;
    // Each delivery holds all the words so far, not just the new slice, so keeping the latest list
    // is enough to end up with the full one.
    boxer.begin(
        got->selection, selection.layout,
        [&](const QList<Word>& sofar) {
            deliveries.append(sofar.size());
            words = sofar;
        },
        [&](bool any) { done = any; });
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value(); }, 10000));
    EXPECT_TRUE(*done);
    ASSERT_GE(deliveries.size(), 2);
    EXPECT_EQ(deliveries.first(), AccessibilitySelectionReader::kFirstSlice);
    // Reads the same selection in one go for comparison. Of the 1000 words both ways keep only the
    // first kWordCap.
    EXPECT_EQ(words, *selection.reader->readAccessibleSelection().words);
    EXPECT_EQ(words.size(), AccessibilitySelectionReader::kWordCap);
}

TEST(SelectionCapture, ABoxingCancelledOrReplacedStopsAskingTheApplication) {
    // At 2 ms a box, 300 words take at least 600 ms, so the cancel comes while most of them are
    // still unasked.
    LongSelection slow(300, 2);
    SelectionWordBoxer boxer(slow.reader);
    const AccessibleSelection unboxed = slow.reader->readAXSelectionText();
    bool firstHeard = false;
    boxer.begin(
        unboxed, slow.layout, [&](const QList<Word>&) { firstHeard = true; },
        [&](bool) { firstHeard = true; });
    boxer.cancel();

    LongSelection next(3);
    SelectionWordBoxer* same = &boxer;
    std::optional<bool> done;
    QList<Word> words;
    // Begins again on the same boxer right after the cancel. The new boxing must finish with its
    // own three words and hear nothing of the old one.
    same->begin(
        next.reader->readAXSelectionText(), next.layout,
        [&](const QList<Word>& sofar) { words = sofar; }, [&](bool any) { done = any; });
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value(); }, 10000));
    EXPECT_TRUE(*done);
    EXPECT_EQ(words.size(), 3);
    EXPECT_FALSE(firstHeard) << "a cancelled boxing still reported";
    // A few calls may have been made before the cancel took hold, so the limit is well below 300
    // but not zero.
    EXPECT_LT(slow.element->boxCalls, 20) << "a cancelled boxing went on asking for boxes";
}
