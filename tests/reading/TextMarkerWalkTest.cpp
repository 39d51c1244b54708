/*
 * Walks a page word by word with TextMarkerWalk, from the start of the selection until enough
 * letters are covered or a limit stops it. PageProvider answers the walk's questions from a plain
 * string, with offsets as markers. walkSlice returns the next few words and keeps its place
 * between calls, while outcome stays empty as long as there is more to walk.
 */
#include <gtest/gtest.h>

#include "reading/TextMarkerWalk.h"
#include "reading/TextWords.h"
#include "reading/WordBoxAligner.h"

using namespace zeto;

namespace {

// A page as a plain string: markers are offsets, word ends come from the word enumeration.
class PageProvider : public TextMarkerProvider {
public:
    PageProvider(QString page, std::optional<TextRange> selection)
        : page(std::move(page)), selection(selection) {
        // Reads the member, not the parameter of the same name, which has already been moved from.
        words = textwords::wordRanges(this->page);
    }
    std::optional<TextMarkerRange> selectedMarkerRange() override {
        if (!selection)
            return std::nullopt;
        // The 1 is the owner, the same in each marker made here, so two markers are equal exactly
        // when their offsets are.
        return TextMarkerRange{{1, selection->location}, {1, selection->end()}};
    }
    std::optional<TextMarker> startMarker(const TextMarkerRange& r) override { return r.start; }
    // Finds the first word that ends after the marker, so a marker inside a word gives that word's
    // end and one already at an end moves on to the next word.
    std::optional<TextMarker> nextWordEnd(const TextMarker& m) override {
        for (const auto& w : words)
            if (w.end() > m.offset)
                return TextMarker{1, w.end()};
        return std::nullopt;
    }
    // Searches from the back for a start strictly before the marker. A marker at the very start of
    // a word therefore gives the word before it.
    std::optional<TextMarker> previousWordStart(const TextMarker& m) override {
        for (qsizetype i = words.size() - 1; i >= 0; --i)
            if (words[i].location < m.offset)
                return TextMarker{1, words[i].location};
        return std::nullopt;
    }
    std::optional<TextMarkerRange> markerRange(const TextMarker& a, const TextMarker& b) override {
        return TextMarkerRange{a, b};
    }
    std::optional<QString> string(const TextMarkerRange& r) override {
        return page.mid(r.start.offset, r.end.offset - r.start.offset);
    }
    std::optional<QRectF> bounds(const TextMarkerRange& r) override {
        if (!boxes)
            return std::nullopt;
        // Ten units a character, so a box shows which offsets it was asked for.
        return QRectF(r.start.offset * 10, 100, (r.end.offset - r.start.offset) * 10, 20);
    }
    bool isSameMarker(const TextMarker& a, const TextMarker& b) override { return a == b; }
    std::optional<QRectF> visibleFrame() override { return std::nullopt; }

    QString page;
    std::optional<TextRange> selection;
    QList<TextRange> words;
    bool boxes = true;
};

// Counts letters the way the aligner normalises text, which gives the walk its target length.
int lettersOf(const QString& s) {
    return int(WordBoxAligner::normalize(s).size());
}

TEST(TextMarkerWalk, CompletesAtTheSelectionAndNarrowsWordRanges) {
    const QString page = "Before. Hello, world! Read here now. After text";
    const QString selected = "Hello, world! Read here now.";
    auto p = std::make_shared<PageProvider>(
        page, TextRange{int(page.indexOf("Hello")), int(selected.size())});
    TextMarkerWalk walk(p, lettersOf(selected));
    const auto first = walk.walkSlice(2);
    ASSERT_EQ(first.size(), 2);
    EXPECT_FALSE(walk.outcome().has_value());
    EXPECT_EQ(first[0].text, "Hello");
    EXPECT_EQ(first[1].text, "world");
    // The step from the end of "Hello" to the end of "world" covers ", world", from 13 to 20. The
    // walk has to move the start forward to 15, where the word begins.
    EXPECT_EQ(first[1].range.start.offset, page.indexOf("world"));  // not the ", " before it
    const auto rest = walk.walkSlice(96);
    EXPECT_EQ(walk.outcome(), TextMarkerWalk::Outcome::completed);
    QStringList texts;
    for (const auto& w : rest) texts << w.text;
    EXPECT_EQ(texts, QStringList({"Read", "here", "now"}));  // the second slice resumes
}

TEST(TextMarkerWalk, OutcomesAtTheLimits) {
    QString big;
    for (int i = 0; i < 3100; ++i) big += "w" + QString::number(i) + " ";
    // The letter target is far more than the page holds and the page has 3100 words, so the word
    // limit is what ends this walk.
    auto capped = std::make_shared<PageProvider>(big, TextRange{0, 1});
    TextMarkerWalk a(capped, 1000000);
    a.walkSlice(100000);
    EXPECT_EQ(a.outcome(), TextMarkerWalk::Outcome::capped);
    EXPECT_EQ(a.walked(), TextMarkerWalk::kLimit);

    // The page runs out after two words with the target of 1000 letters unmet, which is stalled,
    // not completed.
    auto end = std::make_shared<PageProvider>("only two", TextRange{0, 4});
    end->boxes = false;
    TextMarkerWalk b(end, 1000);
    const auto words = b.walkSlice(16);
    EXPECT_EQ(b.outcome(), TextMarkerWalk::Outcome::stalled);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0].bounds, QRectF());  // walked and counted without a box

    auto none = std::make_shared<PageProvider>("text", std::nullopt);
    TextMarkerWalk c(none, 4);
    // Known as soon as the walk is built without a selected range; asking for a slice afterwards
    // gives an empty list.
    EXPECT_EQ(c.outcome(), TextMarkerWalk::Outcome::unsupported);
    EXPECT_TRUE(c.walkSlice(16).isEmpty());

    auto clock = TextMarkerWalk::Clock::now();
    auto slow = std::make_shared<PageProvider>("a b c d e f", TextRange{0, 1});
    // Each look at the clock moves it on by one second, so the deadline depends on the number of
    // looks and not on the speed of the machine.
    TextMarkerWalk d(slow, 100, [&clock] { return clock += std::chrono::seconds(1); });
    const auto timed = d.walkSlice(16);
    EXPECT_EQ(d.outcome(), TextMarkerWalk::Outcome::timedOut);
    EXPECT_EQ(timed.size(), 3);  // words walked before the deadline are kept
}

}  // namespace
