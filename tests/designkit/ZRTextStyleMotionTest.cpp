/*
 * Checks the kit's type scale, motion timings, symbols and word-boundary shortening against fixed
 * expectations. The motion tests first read the timings as plain data, with reduced motion passed
 * as an argument, then run real animations that pick the setting up from a scoped appearance and
 * wait for them to finish. Symbols are painted into small images and judged by their pixels, and
 * shortened texts are compared as lists running from the full text downwards.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "designkit/WordBoundary.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

TEST(ZRTextStyle, sizesWeightsAndNotoFamilies) {
    const struct {
        ZRTextStyle style;
        int size;
        QFont::Weight weight;
    } rows[] = {
        {ZRTextStyle::display, 28, QFont::Bold},      {ZRTextStyle::title, 20, QFont::Bold},
        {ZRTextStyle::headline, 15, QFont::DemiBold}, {ZRTextStyle::body, 13, QFont::Normal},
        {ZRTextStyle::callout, 12, QFont::Normal},    {ZRTextStyle::caption, 11, QFont::Medium},
        {ZRTextStyle::mono, 12, QFont::Normal}};
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(allZRTextStyles().size()));
    for (const auto& row : rows) {
        const QFont font = textstyle::font(row.style);
        EXPECT_EQ(font.pixelSize(), row.size);
        EXPECT_EQ(font.weight(), row.weight);
        EXPECT_EQ(font.families().value(0), QStringLiteral("Noto Sans"));
        EXPECT_EQ(font.families().value(1), QStringLiteral("Noto Sans Hebrew"));
    }
    // QFontInfo reports the font actually matched rather than the one requested, so this fails
    // when Noto Sans is not available to the test process.
    EXPECT_EQ(QFontInfo(textstyle::font(ZRTextStyle::body)).family(), QStringLiteral("Noto Sans"));
    // Digits of the mono style line up in columns.
    const QFontMetricsF mono(textstyle::font(ZRTextStyle::mono));
    // The loop above expects Noto Sans first for the mono style as well, so columns rest on its
    // digits having equal advances, not on a fixed-pitch family.
    EXPECT_DOUBLE_EQ(mono.horizontalAdvance(QStringLiteral("1111")),
                     mono.horizontalAdvance(QStringLiteral("0000")));
}

// Reduced motion acts differently on the two kinds of timing: a group drops to 0 ms, while a
// declarative one becomes a linear 120 ms whatever its curve, so travel goes from 640 to 120.
TEST(ZRMotion, curvesAndReducedMotion) {
    using C = ZRMotion::Curve;
    const struct {
        C curve;
        int ms;
    } rows[] = {
        {C::quick, 120}, {C::standard, 200}, {C::gentle, 320}, {C::spring, 320}, {C::travel, 640}};
    for (const auto& row : rows) {
        EXPECT_EQ(ZRMotion::group(row.curve, false).durationMs, row.ms);
        EXPECT_EQ(ZRMotion::group(row.curve, false).easing.type(), QEasingCurve::InOutCubic);
        EXPECT_EQ(ZRMotion::group(row.curve, true).durationMs, 0);
        const ZRMotion::Timing reduced = ZRMotion::declarative(row.curve, true);
        EXPECT_EQ(reduced.durationMs, 120);
        EXPECT_EQ(reduced.easing.type(), QEasingCurve::Linear);
        // A declarative spring is left out of the duration check; it is tested below by its flag
        // and by where its easing ends.
        if (row.curve != C::spring) {
            EXPECT_EQ(ZRMotion::declarative(row.curve, false).durationMs, row.ms);
        }
    }
    EXPECT_TRUE(ZRMotion::declarative(C::spring, false).isSpring);
    // The easing must settle at its target, or the animated value would jump when the animation
    // ends.
    EXPECT_NEAR(ZRMotion::declarative(C::spring, false).easing.valueForProgress(1.0), 1.0, 0.01);
}

TEST(ZRMotion, animatedValuesAndGroupsFollowReducedMotion) {
    QWidget owner;
    ZRAnimatedValue value(&owner, ZRMotion::Curve::travel, QVariant(0.0));
    value.setTarget(QVariant(1.0));
    EXPECT_EQ(value.lastDurationMs(), 640);
    // The exact comparison is intended: the animation has to land on the target itself, not merely
    // near it.
    EXPECT_TRUE(test::waitUntil([&] { return value.real() == 1.0; }, 3000));
    {
        // The reduced setting lasts only for this block, so the last step of the test runs under
        // the ordinary appearance again.
        appearance::AppearanceState state;
        state.reduceMotion = true;
        ScopedAppearance reduced(state);
        value.setTarget(QVariant(0.0));
        EXPECT_EQ(value.lastDurationMs(), 120);
        EXPECT_EQ(value.lastEasing(), QEasingCurve::Linear);
        EXPECT_TRUE(test::waitUntil([&] { return value.real() == 0.0; }, 3000));

        QWidget target;
        target.setWindowOpacity(1.0);
        bool completed = false;
        // Both start at values the callback must overwrite, so a callback that never ran would
        // fail the checks after it.
        int duration = -1;
        bool implicit = true;
        ZRMotion::animate(
            ZRMotion::Curve::travel,
            [&](ZRMotion::Context& context) {
                duration = context.duration();
                implicit = context.allowsImplicitAnimation();
                context.animate(&target, "windowOpacity", 0.5);
            },
            [&] { completed = true; });
        EXPECT_EQ(duration, 0);
        EXPECT_FALSE(implicit);
        // QWidget stores window opacity in 255 steps, so 0.5 reads back as 127/255, about 0.498.
        EXPECT_NEAR(target.windowOpacity(), 0.5, 0.01);  // changed at once
        // Completion is waited for, not expected on return, even though the duration is zero.
        EXPECT_TRUE(test::waitUntil([&] { return completed; }, 3000));
    }
    // With animation turned off the value is read straight away, with no wait in between.
    value.setTarget(QVariant(0.5), false);
    EXPECT_EQ(value.real(), 0.5);
}

// Painting in pure red shows whether an icon takes the requested colour: a pixel left in white or
// grey would have some green in it. Antialiased edges only lower the alpha, so they still pass.
TEST(ZRSymbol, everyMappedSymbolDrawsItsIcon) {
    ASSERT_FALSE(zrsymbol::names().isEmpty());
    for (const QString& name : zrsymbol::names()) {
        SCOPED_TRACE(qPrintable(name));
        ASSERT_TRUE(zrsymbol::exists(name));
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        zrsymbol::paint(painter, QRectF(0, 0, 24, 24), name, QColor(Qt::red));
        painter.end();
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0) {
                    ++inked;
                    EXPECT_EQ(c.green(), 0);
                }
            }
        EXPECT_GT(inked, 10);
    }
    EXPECT_FALSE(zrsymbol::exists(QStringLiteral("no.such.symbol")));
}

TEST(WordBoundary, candidates) {
    const QString four = QStringLiteral("Alpha beta, gamma delta");
    // The full text comes first, then one word fewer each time. Punctuation at the cut is dropped,
    // so the comma after beta does not end up before the ellipsis.
    EXPECT_EQ(wordBoundaryCandidates(four),
              (QStringList{four, QStringLiteral("Alpha beta, gamma…"),
                           QStringLiteral("Alpha beta…"), QStringLiteral("Alpha…")}));
    EXPECT_EQ(wordBoundaryCandidates(QStringLiteral("Supercalifragilistic")),
              QStringList{QStringLiteral("Supercalifragilistic")});
    // The full text is returned even when the limit is zero.
    EXPECT_EQ(wordBoundaryCandidates(four, 0), QStringList{four});
    // The only word left is a dash, which is trimmed away as punctuation and leaves the bare
    // ellipsis.
    EXPECT_EQ(wordBoundaryCandidates(QStringLiteral("- two three")).last(), QStringLiteral("…"));
    const QString spaced = QStringLiteral("one\ttwo\n\nthree  four");
    const QStringList c = wordBoundaryCandidates(spaced);
    EXPECT_EQ(c.first(), spaced);
    // Only the untouched first entry keeps its tabs, line breaks and double spaces; shortened ones
    // are joined with single spaces.
    EXPECT_EQ(c[1], QStringLiteral("one two three…"));
    EXPECT_TRUE(wordBoundaryCandidates(QStringLiteral("קול נשי ברור ויציב, מובנה במחשב"), 24)
                    .contains(QStringLiteral("קול נשי ברור ויציב…")));
    QStringList thirty;
    for (int i = 0; i < 30; ++i) thirty.append(QStringLiteral("w%1").arg(i));
    // The limit counts the full text as well. Without one given, thirty words yield thirty
    // entries: the full text and 29 shorter ones.
    EXPECT_EQ(wordBoundaryCandidates(thirty.join(QLatin1Char(' ')), 24).size(), 24);
    EXPECT_EQ(wordBoundaryCandidates(thirty.join(QLatin1Char(' '))).size(), 30);
}

}  // namespace
}  // namespace zeto
