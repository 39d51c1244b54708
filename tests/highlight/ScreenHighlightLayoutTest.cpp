/*
 * Checks how words with boxes are grouped into lines, and how text ranges are then mapped back to
 * words and rectangles. Each layout is built complete in its constructor and only queried
 * afterwards. Text offsets and boxes are independent inputs, so a case can move one and leave the
 * other alone.
 */
#include <gtest/gtest.h>

#include "highlight/ScreenHighlightLayout.h"

using namespace zeto;

namespace {

// The fixed length of 2 leaves one unit free between words at 0, 3 and 6, like a space in running
// text.
Word w(int location, const QRectF& box) {
    return Word{QStringLiteral("w"), TextRange{location, 2}, box};
}

}  // namespace

TEST(ScreenHighlightLayout, NoWords) {
    const ScreenHighlightLayout layout({});
    EXPECT_TRUE(layout.lines().isEmpty());
    EXPECT_FALSE(layout.wordIndex({0, 3}));
    EXPECT_FALSE(layout.wordRect(0));
    EXPECT_TRUE(layout.sentenceRects({0, 10}).isEmpty());
}

// Boxes spanning 100 to 120 and 104 to 124 merge into the band 100 to 124, so both rectangles
// become 24 high but keep their own x and width.
TEST(ScreenHighlightLayout, WordsOfALineShareItsBand) {
    const ScreenHighlightLayout layout({w(0, {10, 100, 40, 20}), w(3, {60, 104, 30, 20})});
    ASSERT_EQ(layout.lines().size(), 1);
    EXPECT_EQ(layout.lines()[0], (ScreenHighlightLayout::Line{0, 2, 100, 124}));
    EXPECT_EQ(layout.wordRect(0), QRectF(10, 100, 40, 24));
    EXPECT_EQ(layout.wordRect(1), QRectF(60, 100, 30, 24));
}

TEST(ScreenHighlightLayout, LinesBreakAtGuttersAndAtLittleVerticalOverlap) {
    // 70 apart on one baseline, 20 high: more than three heights, so another column.
    EXPECT_EQ(
        ScreenHighlightLayout({w(0, {10, 100, 40, 20}), w(3, {120, 100, 40, 20})}).lines().size(),
        2);
    // Right to left on one line joins just the same.
    EXPECT_EQ(
        ScreenHighlightLayout({w(0, {200, 100, 40, 20}), w(3, {150, 100, 40, 20})}).lines().size(),
        1);
    // Overlapping the band by 9 of 20: a new line.
    EXPECT_EQ(
        ScreenHighlightLayout({w(0, {10, 100, 40, 20}), w(3, {60, 111, 40, 20})}).lines().size(),
        2);
}

TEST(ScreenHighlightLayout, AWordWithoutABoxEndsItsLine) {
    const ScreenHighlightLayout layout(
        {w(0, {10, 100, 40, 20}), w(3, QRectF()), w(6, {60, 100, 40, 20})});
    ASSERT_EQ(layout.lines().size(), 2);
    // The boxless word counts towards the line after it, yet that line's firstWord is 2, the first
    // word with a box.
    EXPECT_EQ(layout.lineOfWord(), (QList<int>{0, 1, 1}));
    EXPECT_EQ(layout.lines()[1].firstWord, 2);
    EXPECT_FALSE(layout.wordRect(1));

    const ScreenHighlightLayout trailing({w(0, {10, 100, 40, 20}), w(3, QRectF())});
    ASSERT_EQ(trailing.lines().size(), 2);
    // With no later word to join, the boxless word keeps its own line with a zero band. The second
    // number is an exclusive end.
    EXPECT_EQ(trailing.lines()[1], (ScreenHighlightLayout::Line{1, 2, 0, 0}));
}

TEST(ScreenHighlightLayout, WordIndexPicksTheLongestOverlapElseTheNearestStart) {
    const ScreenHighlightLayout layout({Word{"ab", {0, 4}, {0, 0, 10, 10}},
                                        Word{"cd", {5, 4}, {20, 0, 10, 10}},
                                        Word{"ef", {20, 4}, {40, 0, 10, 10}}});
    EXPECT_EQ(layout.wordIndex({2, 5}), 0);   // 2 in the first, 2 in the second: the earlier
    EXPECT_EQ(layout.wordIndex({3, 4}), 1);   // 1 and 2
    EXPECT_EQ(layout.wordIndex({1, 4}), 0);   // 3 and 0
    EXPECT_EQ(layout.wordIndex({12, 1}), 1);  // between: the nearest start
    EXPECT_EQ(layout.wordIndex({15, 0}), 2);
    EXPECT_EQ(ScreenHighlightLayout({Word{"x", {0, 1}, {0, 0, 5, 5}}}).wordIndex({50, 2}), 0);
}

TEST(ScreenHighlightLayout, SentenceRectsOnePerLineUpToEight) {
    // Nine lines of six text units each, stacked upwards 30 apart so that the 20-high boxes never
    // overlap vertically.
    QList<Word> words;
    for (int line = 0; line < 9; ++line)
        for (int i = 0; i < 2; ++i)
            words.append(
                Word{"w", {(line * 2 + i) * 3, 2}, {10.0 + 50 * i, 500.0 - 30 * line, 40, 20}});
    const ScreenHighlightLayout layout(words);
    // This range ends at 47, where word 15, the last of the eighth line, ends.
    const QList<QRectF> eight = layout.sentenceRects({0, 8 * 6 - 1});
    ASSERT_EQ(eight.size(), 8);
    EXPECT_EQ(eight[0], QRectF(10, 500, 90, 20));
    // A ninth line empties the whole result instead of cutting it to eight.
    EXPECT_TRUE(layout.sentenceRects({0, 9 * 6}).isEmpty());

    const ScreenHighlightLayout noBoxes({Word{"a", {0, 2}, {}}, Word{"b", {3, 2}, {}}});
    EXPECT_TRUE(noBoxes.sentenceRects({0, 5}).isEmpty());
}
