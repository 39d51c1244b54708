/*
 * Runs `align` on a table of texts and token lists and compares the complete list of matches, so a
 * match too many, a missing one or a changed order fails its row. Separate tests cover what
 * `normalize` treats as equal and how repeated words pair up.
 */
#include <gtest/gtest.h>

#include "reading/WordBoxAligner.h"

using namespace zeto;
using WordBoxAligner::Match;

namespace {

struct AlignCase {
    // Becomes the end of the test's name, where GoogleTest accepts letters, digits and underscores
    // and wants no duplicates.
    const char* name;
    QString text;
    QStringList tokens;
    // Each match is a range in `text`, as start and length, then the indices of its tokens. Ranges
    // count UTF-16 units of the original text: the first word of "vowelPoints" has length 7, three
    // of them marks that its token lacks.
    QList<Match> expected;
};

class AlignTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, Matches) {
    // A word without a match has no entry at all, rather than one with empty indices.
    EXPECT_EQ(WordBoxAligner::align(GetParam().text, GetParam().tokens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTest,
    testing::Values(
        AlignCase{"punctuation",
                  "Hello, world! It's 3.5 o'clock.",
                  {"Hello", "world", "It's", "3.5", "o'clock"},
                  {{{0, 5}, {0}}, {{7, 5}, {1}}, {{14, 4}, {2}}, {{19, 3}, {3}}, {{23, 7}, {4}}}},
        AlignCase{"midWord", "llo world", {"Hello", "world"}, {{{0, 3}, {0}}, {{4, 5}, {1}}}},
        AlignCase{"vowelPoints",
                  QString::fromUtf8("שָׁלוֹם עוֹלָם"),
                  {QString::fromUtf8("שלום"), QString::fromUtf8("עולם")},
                  {{{0, 7}, {0}}, {{8, 6}, {1}}}},
        AlignCase{"splitToken",
                  "wonderful day",
                  {"wonder", "ful", "day"},
                  {{{0, 9}, {0, 1}}, {{10, 3}, {2}}}},
        AlignCase{"extraToken",
                  "alpha beta gamma delta",
                  {"alpha", "beta", "xyzzy", "gamma", "delta"},
                  {{{0, 5}, {0}}, {{6, 4}, {1}}, {{11, 5}, {3}}, {{17, 5}, {4}}}},
        AlignCase{"different", "completely unrelated", {"xyzzy", "qwvk"}, {}},
        // Half the letters or more matched: the word keeps its box, as one a recogniser or a
        // page misspelt would.
        AlignCase{
            "halfMatched", "abcdefghij zz", {"abcdexxxxx", "zz"}, {{{0, 10}, {0}}, {{11, 2}, {1}}}},
        AlignCase{"oneLetterDiffers",
                  "abcdefghij zz",
                  {"abcdefghix", "zz"},
                  {{{0, 10}, {0}}, {{11, 2}, {1}}}},
        // Four of ten letters matched: less than half, so the word has no boxes.
        AlignCase{"lessThanHalf", "abcdefghij zz", {"abcdxxxxxx", "zz"}, {{{11, 2}, {1}}}},
        // Resynchronising would need 200 skipped on each side: beyond the limits, the words after
        // it get nothing while the ones before keep theirs.
        AlignCase{"beyondTheLookAhead",
                  "hello " + QString(200, 'k') + " world",
                  {"hello", QString(200, 'm'), "world"},
                  {{{0, 5}, {0}}}},
        AlignCase{"empty", "", {"a"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordBoxAligner, NormalizeFoldsCaseWidthAndMarks) {
    EXPECT_EQ(WordBoxAligner::normalize("It's"), WordBoxAligner::normalize("ITS"));
    EXPECT_EQ(WordBoxAligner::normalize(QString::fromUtf8("ＡＢ")),
              WordBoxAligner::normalize("ab"));
    EXPECT_EQ(WordBoxAligner::normalize(QString::fromUtf8("Café")),
              WordBoxAligner::normalize("cafe"));
    // Nothing but spaces and punctuation folds to an empty string.
    EXPECT_TRUE(WordBoxAligner::normalize(" ,.!").isEmpty());
}

// The text has three "the", the tokens two, so six words give five matches.
TEST(WordBoxAligner, RepeatedWordsKeepTheirOrder) {
    const auto m =
        WordBoxAligner::align("the cat the dog the end", {"the", "cat", "dog", "the", "end"});
    // Stops here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(m.size(), 5);
    EXPECT_EQ(m[0].sourceIndices, QList<int>{0});
    EXPECT_EQ(m[1].sourceIndices, QList<int>{1});
    EXPECT_EQ(m.last().sourceIndices, QList<int>{4});
}

}  // namespace
