#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <chrono>

#include "designkit/ZRFirstPaint.h"
#include "designkit/ZRParagraph.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

QImage drawnSymbol(QSize side, qreal dpr, const QColor& color, qreal drawnSide) {
    QImage image(side * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    zrsymbol::paint(painter, QRectF(0, 0, drawnSide, drawnSide), QStringLiteral("star.fill"),
                    color);
    return image;
}

// The inked pixels' bounds and whether every one of them leans to `color`'s red or blue.
struct Ink {
    QRect bounds;
    bool allOfColor = true;
};

Ink inkOf(const QImage& image, const QColor& color) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128)
                continue;
            ink.bounds |= QRect(x, y, 1, 1);
            // Red or blue: the drawn hue leans the way the colour does.
            if ((c.red() > c.blue()) != (color.red() > color.blue()))
                ink.allOfColor = false;
        }
    return ink;
}

// A symbol is rasterized once per look and drawn again from that: each colour (an appearance
// switch), size and scale drawn after another is still its own.
TEST(ZRSymbol, ASymbolDrawnAgainKeepsItsColourSizeAndScale) {
    const QColor red(220, 30, 30), blue(20, 60, 230);
    const struct {
        QSize image;
        qreal dpr;
        QColor color;
        qreal side;
    } looks[] = {
        {{24, 24}, 1, red, 24}, {{24, 24}, 1, blue, 24}, {{24, 24}, 1, red, 12},
        {{24, 24}, 2, red, 24}, {{24, 24}, 1, red, 24},  {{24, 24}, 2, blue, 12},
    };
    QList<QImage> first;
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < qsizetype(std::size(looks)); ++i) {
            const auto& look = looks[i];
            SCOPED_TRACE(testing::Message() << "look " << i << ", pass " << pass);
            const QImage image = drawnSymbol(look.image, look.dpr, look.color, look.side);
            const Ink ink = inkOf(image, look.color);
            ASSERT_FALSE(ink.bounds.isEmpty());
            EXPECT_TRUE(ink.allOfColor);
            // In device pixels: the symbol fills most of its side, never more.
            const qreal pixels = look.side * look.dpr;
            EXPECT_LE(ink.bounds.right(), pixels);
            EXPECT_LE(ink.bounds.bottom(), pixels);
            EXPECT_GT(std::max(ink.bounds.width(), ink.bounds.height()), pixels * 0.6);
            if (pass == 0)
                first.append(image);
            else
                EXPECT_EQ(image, first[i]);
        }
}

QImage drawnSample() {
    QImage image(260, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    ZRParagraph(QStringLiteral(u"שלום עולם, hello world 42"), textstyle::font(ZRTextStyle::body),
                Qt::RightToLeft, Qt::AlignLeading)
        .draw(painter, QRectF(4, 4, 250, 30));
    ZRParagraph(QStringLiteral(u"Read aloud — קרא בקול"), textstyle::font(ZRTextStyle::headline),
                Qt::LeftToRight, Qt::AlignLeading)
        .draw(painter, QRectF(4, 40, 220, 30));
    zrsymbol::paint(painter, QRectF(230, 40, 20, 20), QStringLiteral("star.fill"), Qt::darkBlue);
    return image;
}

TEST(ZRFirstPaintPreparation, RunsAStepATurnAfterItsDelayAndDrawsNothingDifferently) {
    const QImage before = drawnSample();
    const QFont applicationFont = QApplication::font();

    ZRFirstPaintPreparation later;
    const qsizetype steps = later.stepsLeft();
    ASSERT_GT(steps, 10);
    later.startWhenIdle(std::chrono::hours(1));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(later.stepsLeft(), steps);

    ZRFirstPaintPreparation now;
    now.startWhenIdle(std::chrono::milliseconds(0));
    EXPECT_EQ(now.stepsLeft(), steps);
    // A turn of the event loop runs one step, so input and timers go on between steps.
    QDeadlineTimer deadline(60000);
    int mostInATurn = 0;
    while (!now.isDone() && !deadline.hasExpired()) {
        const qsizetype left = now.stepsLeft();
        QCoreApplication::processEvents();
        mostInATurn = std::max(mostInATurn, int(left - now.stepsLeft()));
    }
    ASSERT_TRUE(now.isDone());
    EXPECT_EQ(mostInATurn, 1);

    later.runAll();
    EXPECT_TRUE(later.isDone());
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    EXPECT_EQ(QApplication::font(), applicationFont);
    EXPECT_EQ(drawnSample(), before);
}

}  // namespace
}  // namespace zeto
