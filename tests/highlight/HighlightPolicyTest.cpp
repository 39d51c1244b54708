/*
 * Checks how a stored highlight colour becomes the fills, ring and ink drawn over a screen or a
 * page. color turns the stored text into a colour with light and dark variants, and palette then
 * picks opacities for the given backdrop. The expected values are fixed numbers, so a change to
 * the readability rules shows up here.
 */
#include <gtest/gtest.h>

#include "designkit/ZRColor.h"
#include "highlight/HighlightPolicy.h"

using namespace zeto;
using namespace zeto::HighlightPolicy;

namespace {

QString hexIn(const KitColor& c, ZRColorVariant v) {
    return hexString(c.resolve(v));
}

// QColor stores its channels as 16-bit integers, so 0.35 does not come back exactly. Two decimals
// are enough to compare the opacities used here.
double alphaOf(const QColor& c) {
    return std::round(double(c.alphaF()) * 100) / 100;
}

}  // namespace

TEST(HighlightPolicy, TheDefaultAndUnreadableValuesMeanTheBrandHighlighter) {
    // No value, the stored default in several spellings, and a word that is not a hex colour all
    // give the same pair of brand colours. A different valid colour, checked after the loop, keeps
    // its value in the dark variant.
    for (const std::optional<QString>& hex :
         {std::optional<QString>(), std::optional<QString>("ffd60a"),
          std::optional<QString>(" #FFD60A\n"), std::optional<QString>("#FFD60A"),
          std::optional<QString>("red")}) {
        const KitColor c = color(hex);
        EXPECT_EQ(hexIn(c, ZRColorVariant::light), "#F8C63C") << hex.value_or("none").toStdString();
        EXPECT_EQ(hexIn(c, ZRColorVariant::dark), "#E3B23C") << hex.value_or("none").toStdString();
    }
    EXPECT_EQ(hexIn(color(QStringLiteral("#8FD694")), ZRColorVariant::dark), "#8FD694");
}

// The word opacity expected for a base colour on a screen backdrop: the two lighter bases get
// 0.35, pure blue 0.40 and black 0.45.
struct ScreenCase {
    const char* base;
    double wordAlpha;
};

class ScreenPalettes : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenPalettes, WordAlphaIsTheFirstThatKeepsBothReferencePairsReadable) {
    const Palette p =
        palette(color(QString(GetParam().base)), Backdrop::screen(), ZRColorVariant::light);
    EXPECT_DOUBLE_EQ(alphaOf(p.word), GetParam().wordAlpha);
    EXPECT_DOUBLE_EQ(alphaOf(p.sentence), 0.12);
    ASSERT_TRUE(p.wordRing);
    EXPECT_DOUBLE_EQ(alphaOf(*p.wordRing), 0.85);
    // A screen palette has a ring and no ink, while the yellow page palette below has ink and no
    // ring.
    EXPECT_FALSE(p.wordInk);
    EXPECT_EQ(
        hexString(p.word),
        hexString(opaqueSRGB(color(QString(GetParam().base)).resolve(ZRColorVariant::light))));
}

INSTANTIATE_TEST_SUITE_P(Bases, ScreenPalettes,
                         ::testing::Values(ScreenCase{"#F8C63C", 0.35}, ScreenCase{"#8FD694", 0.35},
                                           ScreenCase{"#0000FF", 0.40},
                                           ScreenCase{"#000000", 0.45}));

TEST(HighlightPolicy, PagePalettes) {
    // The page colour comes first and the text colour second.
    const Backdrop whitePage =
        Backdrop::page(KitColor::fixed(Qt::white), KitColor::fixed(Qt::black));
    const QColor lightLabel = systemColor(SystemColor::label).resolve(ZRColorVariant::light);
    const QColor darkLabel = systemColor(SystemColor::label).resolve(ZRColorVariant::dark);

    const Palette yellow = palette(color(QString("#F8C63C")), whitePage, ZRColorVariant::light);
    EXPECT_DOUBLE_EQ(alphaOf(yellow.sentence), 0.18);
    EXPECT_DOUBLE_EQ(alphaOf(yellow.word), 0.55);
    EXPECT_EQ(yellow.wordInk, lightLabel);
    EXPECT_FALSE(yellow.wordRing);

    const Palette blue = palette(color(QString("#0000FF")), whitePage, ZRColorVariant::light);
    // The page is still resolved as light, yet the ink is the dark variant's label. Ink therefore
    // follows the highlight behind the word, not the variant asked for.
    EXPECT_EQ(blue.wordInk, darkLabel);

    const Backdrop darkPage = Backdrop::page(KitColor::fixed(QColor::fromRgbF(0.1f, 0.1f, 0.1f)),
                                             KitColor::fixed(Qt::white));
    EXPECT_DOUBLE_EQ(
        alphaOf(palette(color(QString("#F8C63C")), darkPage, ZRColorVariant::dark).word), 0.9);

    // Grey text that barely reads on white cannot take the stronger sentence fill.
    const Backdrop poorText =
        Backdrop::page(KitColor::fixed(Qt::white), KitColor::fixed(QColor(0x76, 0x76, 0x76)));
    EXPECT_DOUBLE_EQ(
        alphaOf(palette(color(QString("#F8C63C")), poorText, ZRColorVariant::light).sentence),
        0.15);
}

TEST(HighlightPolicy, AColourThatCannotBeConvertedIsTheBrandFallback) {
    EXPECT_EQ(hexString(opaqueSRGB(QColor())), "#F8C63C");
    EXPECT_EQ(hexString(mix(QColor(), Qt::white, 1.0)), "#F8C63C");
    // Halfway between 0 and 255 is 127.5, which is rounded up to 128, or 80 in hex.
    EXPECT_EQ(hexString(mix(Qt::black, Qt::white, 0.5)), "#808080");
}

TEST(HighlightPolicy, HexMatchesFollowsTheStoredDefault) {
    struct Row {
        const char* stored;
        const char* swatch;
        bool selected;
    };
    // A missing # is tolerated for the stored default but not for other colours: "ffd60a" selects
    // its swatch, "8FD694" does not. Letter case does not matter. The brand colour #F8C63C does
    // not select the default's swatch, although that default is drawn with it in the light
    // variant.
    for (const Row& row : {Row{"ffd60a", "#FFD60A", true}, Row{" #FFD60A", "#FFD60A", true},
                           Row{"#FFD60A", "#8FD694", false}, Row{"#8fd694", "#8FD694", true},
                           Row{"8FD694", "#8FD694", false}, Row{"#F8C63C", "#FFD60A", false}})
        EXPECT_EQ(hexMatches(row.stored, row.swatch), row.selected)
            << row.stored << " / " << row.swatch;
}
