/*
 * Drives WebSelectionHighlighter against a fake page whose text, selection, boxes and pace the
 * tests control. Rig collects the highlighter's callbacks in lists, and begin hands it the page.
 * The walk over the page's words finishes later, so the tests wait on those lists or on the fake's
 * word counter before they check. The last test covers the separate choice of a highlight route.
 */
#include <gtest/gtest.h>

#include "diagnostics/FakeTextMarkerProvider.h"
#include "reading/TextWords.h"
#include "reading/WebSelectionHighlighter.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

const QString kPage = "Before. Hello, world! Read here now. After text";
const QString kSpoken = "Hello, world! Read here now.";

// The callbacks capture this, so a Rig has to stay where it was built; a copy would go on writing
// to the first one's lists.
struct Rig {
    WebSelectionHighlighter highlighter;
    std::shared_ptr<FakeTextMarkerProvider> page =
        std::make_shared<FakeTextMarkerProvider>(kPage, 100, 100, 400);
    // Empty stands for spoken text that is not ready yet.
    std::optional<QString> spoken = kSpoken;
    QList<QList<Word>> deliveries;
    QList<std::optional<screen::Screen>> screens;
    QStringList unavailable;
    Rig() {
        // The words are expected on the first screen, whose height of 1080 is also the one flipped
        // uses.
        highlighter.screenLayout = [] {
            return screen::ScreenLayout({QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)}, 0);
        };
        highlighter.currentText = [this] { return spoken; };
        highlighter.onWords = [this](const QList<Word>& w, const QString& text,
                                     const std::optional<screen::Screen>& s) {
            // Dereferences spoken, so words may arrive only once it is set.
            EXPECT_EQ(text, *spoken);
            deliveries.append(w);
            screens.append(s);
        };
        highlighter.onUnavailable = [this](const QString& r) { unavailable.append(r); };
        page->select(kSpoken);
    }
    void begin(std::shared_ptr<TextMarkerProvider> p) {
        highlighter.begin(*spoken, [p] { return p; });
    }
    // Reads the page's rect at the moment of the call, so an expectation written after a shift
    // follows the moved page. The word must be on the page, as the result is dereferenced
    // unchecked.
    QRectF flipped(const QString& word) const {
        return screen::flipped(*page->rect(word, 0), 1080);
    }
};

TEST(WebSelectionHighlighter, BoxesTheSpokenWordsFromTheWalk) {
    Rig rig;
    rig.begin(rig.page);
    ASSERT_TRUE(test::waitUntil([&] { return !rig.deliveries.isEmpty(); }, 5000));
    const QList<Word> words = rig.deliveries.last();
    ASSERT_EQ(words.size(), 5);
    EXPECT_EQ(words[1].text, "world");
    // Ranges count within the spoken text, not the page: "Hello, " is 7 characters long, so
    // "world" starts at 7, though on the page it starts at 15.
    EXPECT_EQ(words[1].range, (TextRange{7, 5}));
    EXPECT_EQ(words[1].bounds, rig.flipped("world"));  // the word's own box, not ", world"
    EXPECT_EQ(words[4].bounds, rig.flipped("now"));
    ASSERT_TRUE(rig.screens.first());
    EXPECT_EQ(rig.screens.first()->frame, QRectF(0, 0, 1920, 1080));
    EXPECT_TRUE(rig.unavailable.isEmpty());

    // A scroll noticed while a word is spoken moves the boxes with the page.
    rig.page->shift = QPointF(0, -40);
    // Moving the fake page tells the highlighter nothing by itself; the report of a spoken word
    // makes it look again.
    rig.highlighter.wordDidChange(TextRange{7, 5});
    ASSERT_TRUE(test::waitUntil([&] { return rig.deliveries.size() >= 2; }, 5000));
    EXPECT_EQ(rig.deliveries.last()[1].bounds, rig.flipped("world"));
    EXPECT_FALSE(rig.screens.last());  // same screen: not passed again
}

TEST(WebSelectionHighlighter, WordsOutsideTheVisibleFrameGetNoBox) {
    Rig rig;
    rig.page->frame = QRectF(100, 100, 230, 40);  // "Hello" and "world" only
    rig.begin(rig.page);
    ASSERT_TRUE(test::waitUntil([&] { return !rig.deliveries.isEmpty(); }, 5000));
    // Words out of view keep their place in the list, so index 2 is still "Read", only without a
    // box.
    const QList<Word> words = rig.deliveries.last();
    EXPECT_TRUE(words[0].hasBox());
    EXPECT_FALSE(words[2].hasBox());
}

TEST(WebSelectionHighlighter, UnavailableOnceAndNothingDelivered) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> setup;
        bool noProvider;
        QString reason;
    };
    // In the last row the walk gets through all five words of kSpoken and only the boxes are
    // missing, which the reason text records.
    const QList<Case> cases = {
        {"noProvider", [](Rig&) {}, true, "no text markers on the focused element"},
        {"noSelection", [](Rig& r) { r.page->selection.reset(); }, false,
         "no selection as text markers"},
        {"noBounds", [](Rig& r) { r.page->answersBounds = false; }, false,
         "text markers gave no boxes (completed, 5 words walked)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.setup(rig);
        if (c.noProvider)
            rig.highlighter.begin(kSpoken, [] { return std::shared_ptr<TextMarkerProvider>(); });
        else
            rig.begin(rig.page);
        ASSERT_TRUE(test::waitUntil([&] { return !rig.unavailable.isEmpty(); }, 5000));
        // Lets queued events run first, so that a second report would already be in the list when
        // it is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.unavailable, QStringList{c.reason});
        EXPECT_TRUE(rig.deliveries.isEmpty());
        EXPECT_FALSE(rig.highlighter.hasJob());
    }
}

TEST(WebSelectionHighlighter, CancelledWalkPublishesNothing) {
    Rig rig;
    // The walk stops on the gate at its second word end, which leaves a sure moment to cancel in
    // the middle of it. Cancelling has to come before the release, or the walk could finish and
    // deliver first.
    rig.page->holdAtWordEnd = 2;
    rig.begin(rig.page);
    ASSERT_TRUE(test::waitUntil([&] { return rig.page->wordEnds.load() >= 2; }, 5000));
    rig.highlighter.cancel();
    rig.page->gate.release();
    // The held slice walks on over the spoken words; what it found must go nowhere.
    const int spokenWords = int(textwords::wordRanges(kSpoken).size());
    ASSERT_TRUE(test::waitUntil([&] { return rig.page->wordEnds.load() >= spokenWords; }, 5000));
    // Here a timeout is the pass: the full 500 ms go by with neither list filled.
    EXPECT_FALSE(test::waitUntil(
        [&] { return !rig.deliveries.isEmpty() || !rig.unavailable.isEmpty(); }, 500));
    EXPECT_FALSE(rig.highlighter.hasJob());
}

TEST(WebSelectionHighlighter, WaitsForTheSpokenTextThenAligns) {
    Rig rig;
    rig.spoken.reset();  // vowel points still being added
    rig.begin(rig.page);
    // The walk reaches all five word ends without the spoken text, and its result is held back
    // until a word change finds that text.
    ASSERT_TRUE(test::waitUntil([&] { return rig.page->wordEnds.load() >= 5; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.deliveries.isEmpty());
    rig.spoken = kSpoken;
    rig.highlighter.wordDidChange(TextRange{0, 5});
    ASSERT_TRUE(test::waitUntil([&] { return !rig.deliveries.isEmpty(); }, 5000));
    EXPECT_EQ(rig.deliveries.last().size(), 5);
}

// The flags are ranked. Each call turns off the one that won the call before, and with none left
// the route is the reading pane again.
TEST(SelectionHighlightRoute, RuleOrder) {
    EXPECT_EQ(selectionHighlightRoute(true, true, true), SelectionHighlightRoute::readingPane);
    EXPECT_EQ(selectionHighlightRoute(false, true, true), SelectionHighlightRoute::wordBoxes);
    EXPECT_EQ(selectionHighlightRoute(false, false, true), SelectionHighlightRoute::textMarkers);
    EXPECT_EQ(selectionHighlightRoute(false, false, false), SelectionHighlightRoute::readingPane);
    EXPECT_EQ(rawValue(SelectionHighlightRoute::textMarkers), "textMarkers");
}

}  // namespace
