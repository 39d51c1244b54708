/*
 * Checks the colour palette against one table of expected values, both through the lookup that
 * takes a variant and through the live colour seen under a matching scoped appearance. Values are
 * compared as text, so a failure prints a readable colour and alpha. The other tests cover the
 * tokens' raw names, the named colour objects, and the helpers that blend colours, measure
 * luminance and convert to and from hex.
 */
#include <gtest/gtest.h>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"

namespace zeto {
namespace {

using V = ZRColorVariant;

// The strings have the form describe() returns. The four columns must stay in the order
// allZRColorVariants() yields, because the test picks them by a running index.
struct TokenRow {
    ZRColor token;
    const char* light;
    const char* dark;
    const char* lightHighContrast;
    const char* darkHighContrast;
};

// Each token's resolved sRGB value, as #RRGGBB/alpha, in light, dark and both high-contrast
// variants. System-backed tokens resolve in high contrast as in their ordinary variant.
const TokenRow kRows[] = {
    {ZRColor::canvas, "#F2F2F2/1.00", "#1E1E1E/1.00", "#F2F2F2/1.00", "#1E1E1E/1.00"},
    {ZRColor::surface, "#EBEBEB/1.00", "#252525/1.00", "#EBEBEB/1.00", "#252525/1.00"},
    {ZRColor::surfaceSunk, "#DFDFDF/1.00", "#353535/1.00", "#DFDFDF/1.00", "#353535/1.00"},
    {ZRColor::ink, "#000000/0.85", "#FFFFFF/0.85", "#000000/0.85", "#FFFFFF/0.85"},
    {ZRColor::inkSecondary, "#000000/0.62", "#FFFFFF/0.62", "#000000/0.78", "#FFFFFF/0.80"},
    {ZRColor::inkTertiary, "#000000/0.57", "#FFFFFF/0.52", "#000000/0.70", "#FFFFFF/0.70"},
    {ZRColor::separator, "#000000/0.10", "#FFFFFF/0.10", "#000000/0.10", "#FFFFFF/0.10"},
    {ZRColor::accent, "#3550B5/1.00", "#5068D8/1.00", "#27408F/1.00", "#4D66D4/1.00"},
    {ZRColor::onAccent, "#FFFFFF/1.00", "#FFFFFF/1.00", "#FFFFFF/1.00", "#FFFFFF/1.00"},
    {ZRColor::accentSoft, "#3550B5/0.12", "#5068D8/0.24", "#27408F/0.18", "#4D66D4/0.40"},
    {ZRColor::link, "#3550B5/1.00", "#869BF0/1.00", "#27408F/1.00", "#A3B3F6/1.00"},
    {ZRColor::paper, "#FBF6EA/1.00", "#14110B/1.00", "#FFFCF4/1.00", "#000000/1.00"},
    {ZRColor::mark, "#F8C63C/1.00", "#E3B23C/1.00", "#F8C63C/1.00", "#F2C24A/1.00"},
    {ZRColor::markSoft, "#FBE7C6/1.00", "#3A2E14/1.00", "#F7DDAE/1.00", "#4A3A18/1.00"},
    {ZRColor::markInk, "#3E2C08/1.00", "#2A1B02/1.00", "#2A1B02/1.00", "#1A1000/1.00"},
    {ZRColor::success, "#2F7A4B/1.00", "#6BC28F/1.00", "#1D5A34/1.00", "#8FD9AE/1.00"},
    {ZRColor::warning, "#A34A00/1.00", "#FF9E33/1.00", "#7A3700/1.00", "#FFB55C/1.00"},
    {ZRColor::danger, "#B4372C/1.00", "#E7877C/1.00", "#8C2018/1.00", "#F5A49B/1.00"},
};

// The hex form carries no alpha, so it is added with two decimals: ink in light reads
// #000000/0.85. Rounding also absorbs the small error of QColor storing alpha as an integer.
QString describe(const QColor& c) {
    return hexString(c) + QLatin1Char('/') + QString::number(c.alphaF(), 'f', 2);
}

TEST(ZRColor, everyTokenResolvesToItsValueInAllFourVariants) {
    // A token added to the palette without a row here fails at this count.
    ASSERT_EQ(std::size(kRows), static_cast<std::size_t>(allZRColors().size()));
    for (const TokenRow& row : kRows) {
        const char* expected[] = {row.light, row.dark, row.lightHighContrast, row.darkHighContrast};
        int i = 0;
        for (V variant : allZRColorVariants()) {
            SCOPED_TRACE(qPrintable(rawValue(row.token) + QLatin1Char(' ') + QString::number(i)));
            EXPECT_EQ(describe(zrcolor::resolvedColor(row.token, variant)).toStdString(),
                      expected[i]);
            // The live colour drawn under that appearance is the same value.
            ScopedAppearance scope(variant);
            EXPECT_EQ(describe(zrcolor::color(row.token)).toStdString(), expected[i]);
            ++i;
        }
    }
}

TEST(ZRColor, rawValuesRoundTripAndResolvedUsesOrdinaryContrast) {
    for (ZRColor token : allZRColors()) EXPECT_EQ(zrColorFromRawValue(rawValue(token)), token);
    EXPECT_EQ(zrColorFromRawValue(QStringLiteral("accent")), ZRColor::accent);
    // Raw names are matched by case, and an unknown one gives an empty optional.
    EXPECT_FALSE(zrColorFromRawValue(QStringLiteral("Accent")).has_value());
    EXPECT_EQ(zrcolor::nsColor(ZRColor::accentSoft).name(), QStringLiteral("zr.accentSoft"));
    // One token, two answers for the same variant: resolving the colour object gives the ordinary
    // light #3550B5, while the token's spec gives the high-contrast #27408F.
    EXPECT_EQ(hexString(zrcolor::resolved(zrcolor::nsColor(ZRColor::accent), V::lightHighContrast)),
              QStringLiteral("#3550B5"));
    EXPECT_EQ(hexString(zrcolor::spec(ZRColor::accent).nsColor(V::lightHighContrast)),
              QStringLiteral("#27408F"));
}

TEST(ZRColor, blendLuminanceAndHex) {
    const QColor red = QColor::fromRgbF(1, 0, 0, 1);
    EXPECT_EQ(hexString(blendColor(red, Qt::white)), QStringLiteral("#FF0000"));
    EXPECT_EQ(blendColor(red, Qt::white).alphaF(), 1.0f);
    const QColor halfBlack = QColor::fromRgbF(0, 0, 0, 0.5f);
    // A fully transparent top leaves only the backdrop, and half-opaque black comes out as over
    // white: 0.5 * 0 + 0.5 * 1 = 0.5. The tolerance is needed because QColor keeps channels as
    // 16-bit integers.
    const QColor mixed = blendColor(QColor(Qt::transparent), halfBlack);
    EXPECT_NEAR(mixed.redF(), 0.5, 1e-4);
    EXPECT_NEAR(mixed.blueF(), 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(Qt::black), 0.0);
    // 0.04045 is the end of sRGB's linear segment, where a channel is just divided by 12.92,
    // giving about 0.00313. For a grey the channel weights add up to one, so that is the luminance
    // too.
    EXPECT_NEAR(relativeLuminance(QColor::fromRgbF(0.04045f, 0.04045f, 0.04045f)), 0.04045 / 12.92,
                1e-5);
    // Channels round to the nearest step: 0.839 * 255 = 213.9 becomes 214 (D6) and 0.039 * 255 =
    // 9.9 becomes 10 (0A). Truncation would give D5 and 09.
    EXPECT_EQ(hexString(QColor::fromRgbF(1.0f, 0.839f, 0.039f)), QStringLiteral("#FFD60A"));
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080"));

    // Surrounding whitespace, lower case and a missing # are accepted; what remains must be
    // exactly six hex digits, so an eight-digit form with alpha is refused.
    const struct {
        const char* text;
        bool parses;
    } cases[] = {{"  #ffd60a\n", true}, {"FFD60A", true}, {"##FFD60A", false}, {"#FFD60", false},
                 {"#FFD60A00", false},  {"#", false},     {"#FFD6ZA", false}};
    for (const auto& c : cases) {
        const auto color = colorFromHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(color.has_value(), c.parses) << c.text;
        if (color) {
            EXPECT_EQ(hexString(*color), QStringLiteral("#FFD60A"));
        }
    }
    // Compared as hex rather than as colours, since translucent tokens lose their alpha on the way
    // through the string.
    for (ZRColor token : allZRColors()) {
        const QColor c = zrcolor::resolvedColor(token, V::dark);
        EXPECT_EQ(hexString(*colorFromHexString(hexString(c))), hexString(c));
    }
}

}  // namespace
}  // namespace zeto
