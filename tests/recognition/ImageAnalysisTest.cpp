#include <gtest/gtest.h>

#include <QPainter>

#include "TestPages.h"
#include "recognition/ColumnBlocks.h"
#include "recognition/OCRColumnGutter.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/StripPlanning.h"

using namespace zeto;
using test::inkMap;

namespace {

QImage greyImage(int w, int h, int level = 255) {
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(QColor(level, level, level));
    return image;
}

TEST(OCRImagePreprocessor, UpscaleResamplesOnlyAbove1Point01AndNeverShrinks) {
    const OCRImagePreprocessor p;
    const QImage source = greyImage(100, 40, 128);
    EXPECT_EQ(p.upscale(source, 1.0).size(), QSize(100, 40));
    EXPECT_EQ(p.upscale(source, 1.01).size(), QSize(100, 40));
    EXPECT_EQ(p.upscale(source, 1.02).size(), QSize(102, 41));
    EXPECT_EQ(p.upscale(source, 0.5).size(), QSize(100, 40));
    EXPECT_EQ(p.upscale(source, 2.5).size(), QSize(250, 100));
    // Grey with the contrast raised about the middle: dark gets darker, light lighter.
    QImage colour(2, 1, QImage::Format_RGB32);
    colour.setPixel(0, 0, qRgb(40, 40, 40));
    colour.setPixel(1, 0, qRgb(220, 220, 220));
    const QImage grey = p.upscale(colour, 1.0);
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_LT(qGray(grey.pixel(0, 0)), 40);
    EXPECT_GT(qGray(grey.pixel(1, 0)), 220);
}

TEST(OCRImagePreprocessor, ATranslucentHighResolutionCaptureStaysPixelForPixel) {
    QImage capture(200, 140, QImage::Format_ARGB32_Premultiplied);
    capture.fill(Qt::transparent);
    capture.setPixel(150, 100, qRgba(0, 0, 0, 255));
    capture.setDevicePixelRatio(2.0);
    const QImage grey = OCRImagePreprocessor().upscale(capture, 1.0);
    ASSERT_EQ(grey.size(), QSize(200, 140));
    EXPECT_EQ(qGray(grey.pixel(150, 100)), 0);
    EXPECT_EQ(qGray(grey.pixel(75, 50)), 255);  // transparency reads as paper
    const auto pixels = OCRImagePreprocessor::greyPixels(capture);
    EXPECT_EQ((*pixels)[100 * 200 + 150], 0);
}

TEST(OCRImagePreprocessor, LanczosKeepsAnEdgeSharpAndFlatAreasFlat) {
    QImage source = greyImage(20, 20);
    QPainter(&source).fillRect(0, 0, 10, 20, Qt::black);
    const QImage up = OCRImagePreprocessor().upscale(source, 3.0);
    EXPECT_LT(qGray(up.pixel(10, 30)), 10);
    EXPECT_GT(qGray(up.pixel(50, 30)), 245);
    EXPECT_LT(qGray(up.pixel(28, 30)), 80);   // just left of the edge at 30
    EXPECT_GT(qGray(up.pixel(32, 30)), 175);  // just right of it
    // Made on the calling thread alone, an image is the same to the pixel as made on the cores.
    QImage page = greyImage(700, 300);
    QPainter(&page).fillRect(100, 40, 400, 200, Qt::black);
    EXPECT_EQ(OCRImagePreprocessor().upscale(page, 2.7, OCRImagePreprocessor::Threads::caller),
              OCRImagePreprocessor().upscale(page, 2.7));
}

TEST(OCRImagePreprocessor, InkMarksEdgesOfAtLeast32Levels) {
    EXPECT_EQ(OCRImagePreprocessor::greyPixels(QImage()), std::nullopt);
    for (int level : {0, 128, 255}) {
        const auto map = OCRImagePreprocessor::inkProfile(greyImage(30, 10, level), 48);
        ASSERT_TRUE(map);
        EXPECT_EQ(inkedSpan(map->rowInk), std::nullopt) << level;
    }
    QImage pair = greyImage(2, 1);
    pair.setPixel(0, 0, qRgb(100, 100, 100));
    pair.setPixel(1, 0, qRgb(131, 131, 131));
    EXPECT_EQ(OCRImagePreprocessor::inkProfile(pair, 48)->rowInk, QList<int>{0});
    pair.setPixel(1, 0, qRgb(132, 132, 132));
    EXPECT_EQ(OCRImagePreprocessor::inkProfile(pair, 48)->rowInk, QList<int>{1});
}

TEST(OCRImagePreprocessor, VerticalRulesOfTheMinimumLengthAreErased) {
    // A narrow page, and a wide one whose rule's two edge columns fall on either side of where
    // the map's columns are split between threads.
    for (const auto& [width, x] : {std::pair{10, 5}, std::pair{1024, 127}}) {
        SCOPED_TRACE(width);
        // A dark line in column x: its pixels and the row below it are edges in column x.
        const auto withRule = [&](int firstRow, int lastRow) {
            QImage image = greyImage(width, 40);
            for (int y = firstRow; y <= lastRow; ++y) image.setPixel(x, y, qRgb(0, 0, 0));
            return image;
        };
        const auto inkIn = [](const InkMap& map, int column) {
            int n = 0;
            for (int y = 0; y < map.height; ++y) n += map.ink[std::size_t(y) * map.width + column];
            return n;
        };
        // A run of exactly 11 ink pixels in column x (rows 2..12) is erased with its counts ...
        const auto erased = OCRImagePreprocessor::inkProfile(withRule(2, 11), 11);
        EXPECT_EQ(inkIn(*erased, x), 0);
        EXPECT_EQ(erased->rowInk[12], 0);
        // ... one pixel shorter it stays.
        const auto kept = OCRImagePreprocessor::inkProfile(withRule(2, 10), 11);
        EXPECT_EQ(inkIn(*kept, x), 10);
        EXPECT_EQ(kept->rowInk[5], 2);
        // A run that reaches the bottom row is erased by the last pass, in both edge columns.
        const auto bottom = OCRImagePreprocessor::inkProfile(withRule(20, 39), 11);
        EXPECT_EQ(inkIn(*bottom, x), 0);
        EXPECT_EQ(inkIn(*bottom, x + 1), 0);
        EXPECT_EQ(bottom->rowInk[25], 0);
    }
}

TEST(InkRows, SpanAndRuns) {
    EXPECT_EQ(inkedSpan({0, 0, 3, 0, 5, 0}), (RowRange{2, 5}));
    EXPECT_EQ(inkedSpan({}), std::nullopt);
    EXPECT_EQ(inkRuns(6, {0, 1, 1, 0, 2, 2}), (QList<RowRange>{{1, 3}, {4, 6}}));
    EXPECT_TRUE(inkRuns(0, {}).isEmpty());
}

OCRColumnGutter gutterOf(const InkMap& m, int minGap) {
    return OCRColumnGutter::gutterCoverage(m.width, m.height, m.rowInk, m.ink, minGap);
}

TEST(OCRColumnGutter, OneJustifiedColumnHasNoGutter) {
    QList<QRect> words;
    for (int line = 0; line < 5; ++line)
        for (int x = 10; x < 180; x += 20) words << QRect(x, 10 + 20 * line, 16, 10);
    const OCRColumnGutter g = gutterOf(inkMap(200, 120, words), 8);
    EXPECT_EQ(g.coverage, 0);
    EXPECT_TRUE(g.protectedRows.isEmpty());
}

TEST(OCRColumnGutter, TwoColumnsUnderATitleProtectTheirRows) {
    QList<QRect> boxes{QRect(10, 5, 180, 10)};  // title across both columns, rows 5..14
    for (int line = 0; line < 4; ++line) {
        boxes << QRect(10, 30 + 20 * line, 70, 10) << QRect(120, 30 + 20 * line, 70, 10);
    }
    const OCRColumnGutter g = gutterOf(inkMap(200, 120, boxes), 20);
    // Runs start at the first two-column band (row 30) and end with the last (row 99).
    EXPECT_EQ(g.protectedRows, (QList<ClosedRowRange>{{30, 99}}));
    EXPECT_DOUBLE_EQ(g.coverage, 70.0 / 95.0);  // inked span 5..<100
}

TEST(OCRColumnGutter, ABandInkedToOneSideLeavesTheColumnBlankAndTheRunOpen) {
    using S = OCRColumnGutter::ColumnState;
    EXPECT_EQ(OCRColumnGutter::bandColumnStates({false, true, false, false, false, true, false}, 2),
              (QList<S>{S::blank, S::ink, S::gutter, S::gutter, S::gutter, S::ink, S::blank}));
    EXPECT_EQ(OCRColumnGutter::bandColumnStates({true, false, true}, 2),
              (QList<S>{S::ink, S::blank, S::ink}));
    const QList<RowRange> bands{{0, 10}, {20, 30}, {40, 50}, {60, 70}};
    const QList<QList<S>> states{{S::gutter}, {S::blank}, {S::gutter}, {S::ink}};
    EXPECT_EQ(OCRColumnGutter::gutterRuns(0, bands, states), (QList<ClosedRowRange>{{0, 49}}));
    EXPECT_EQ(mergeClosedRanges({{20, 30}, {10, 19}}), (QList<ClosedRowRange>{{10, 30}}));
}

// Ink rows with blank runs of rows 10..13 and 20..22.
QList<int> rowsWithBlanks() {
    QList<int> rows(30, 5);
    for (int y : {10, 11, 12, 13, 20, 21, 22}) rows[y] = 0;
    return rows;
}

TEST(StripPlanning, CandidatesAndCuts) {
    EXPECT_EQ(blankRunCentres(rowsWithBlanks(), 0, 30, 2), (QList<int>{11, 21}));
    EXPECT_TRUE(planStripCuts(30, rowsWithBlanks(), 1, {}, 2).isEmpty());
    EXPECT_EQ(planStripCuts(30, rowsWithBlanks(), 3, {}, 2), (QList<int>{11, 21}));
    // A protected candidate is never chosen, even the nearest.
    EXPECT_EQ(planStripCuts(30, rowsWithBlanks(), 2, {{21, 21}}, 2), (QList<int>{11}));
    // Equally near candidates: the upper wins.
    QList<int> even(20, 0);
    even[0] = even[9] = even[19] = 10;
    EXPECT_EQ(planStripCuts(20, even, 2, {}, 1), (QList<int>{4}));
    // A single blank row between letters and their points is a candidate only for runs of 1.
    QList<int> points{3, 3, 0, 1, 0, 0, 3, 3};
    EXPECT_EQ(blankRunCentres(points, 0, 8, 2), (QList<int>{4}));
    EXPECT_EQ(blankRunCentres(points, 0, 8, 1), (QList<int>{2, 4}));
    EXPECT_EQ(stripRanges(1000, {300, 640}), (QList<RowRange>{{0, 300}, {300, 640}, {640, 1000}}));
}

TEST(StripPlanning, SampleBandsGrowToBlankRows) {
    QList<int> rows(1000, 0);
    for (int y = 100; y < 900; ++y) rows[y] = (y % 40 < 30) ? 7 : 0;  // lines 30 rows, gaps 10
    const QList<RowRange> bands = sampleBands(1000, rows, 3, 0.12);
    ASSERT_EQ(bands.size(), 3);
    for (const RowRange& b : bands) {
        EXPECT_EQ(rows[b.lower], 0);
        EXPECT_EQ(rows[b.upper - 1], 0);
        EXPECT_LE(b.size(), 360);
    }
    EXPECT_LE(bands[0].lower, 233 - 60);
    EXPECT_GE(bands[2].upper, 766 + 60);
    // A band that would have to grow past three band heights is left out.
    QList<int> solid(1000, 0);
    for (int y = 100; y < 900; ++y) solid[y] = 3;
    EXPECT_TRUE(sampleBands(1000, solid, 3, 0.12).isEmpty());
    EXPECT_EQ(mergeRanges({{20, 30}, {10, 20}}), (QList<RowRange>{{10, 30}}));
    EXPECT_EQ(nearestBlankRow(5, {1, 1, 1, 1, 1}, 2, 1), std::nullopt);
}

TEST(ColumnBlocks, ABandIsCutIntoTilesOnlyAtGuttersAsWideAsItsLines) {
    // Two columns of 10-row lines, words 16 wide with 4-column gaps, a gutter of 40 columns.
    QList<QRect> boxes;
    for (int line = 0; line < 3; ++line)
        for (int x = 10; x < 300; x += 20)
            if (x < 140 || x >= 180)
                boxes << QRect(x, 10 + 20 * line, 16, 10);
    const InkMap map = inkMap(320, 80, boxes);
    const RowRange band{5, 65};
    const QList<QRect> tiles = bandTiles(map, band, 2, 1.0);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0], QRect(0, 5, 167, 60));  // cut at the centre of the gutter 146...189
    EXPECT_EQ(tiles[1], QRect(167, 5, 153, 60));
    EXPECT_EQ(bandTiles(map, band, 1, 1.0), (QList<QRect>{QRect(0, 5, 320, 60)}));
    // Word gaps narrower than a line is tall never cut.
    QList<QRect> single;
    for (int x = 10; x < 300; x += 20) single << QRect(x, 10, 16, 10);
    EXPECT_EQ(bandTiles(inkMap(320, 80, single), band, 4, 1.0),
              (QList<QRect>{QRect(0, 5, 320, 60)}));
}

TEST(ColumnBlocks, ColumnsAreCutOnlyWhereNoRowOfTheRangeHasInk) {
    // Two columns of 10-row lines with a 40-column gutter at 140..179. Every line of the left
    // column has a blank column at 100 (the same letter gap in every line), and the left column's
    // lines end at different places, so the gap and the short lines' ends line up with blank
    // columns that are no gutter.
    QList<QRect> boxes;
    for (int line = 0; line < 6; ++line) {
        const int y = 10 + 20 * line;
        boxes << QRect(10, y, 90, 10) << QRect(101, y, 20 + 5 * line, 10) << QRect(180, y, 120, 10);
    }
    boxes << QRect(10, 150, 290, 10);  // a line across both columns below them
    const InkMap map = inkMap(320, 180, boxes);
    const OCRColumnGutter gutter = gutterOf(map, 20);
    ASSERT_EQ(gutter.protectedRows.size(), 1);
    const QList<ColumnRegion> regions = planColumnRegions(map, gutter, 20);
    ASSERT_EQ(regions.size(), 2);
    const int cut = (146 + 180) / 2;  // the centre of the columns that no row inks: 146..179
    EXPECT_EQ(regions[0].columns,
              (QList<QRect>{QRect(0, 10, cut, regions[0].bottom - 10),
                            QRect(cut, 10, 320 - cut, regions[0].bottom - 10)}));
    EXPECT_EQ(regions[1].columns.size(), 1);  // the line across is whole
    EXPECT_EQ(regions[1].top, regions[0].bottom);
    // Asking for gutters wider than this one leaves the columns together.
    EXPECT_EQ(planColumnRegions(map, gutter, 40)[0].columns.size(), 1);
}

TEST(ColumnBlocks, LeadingWordsEndAtTheFirstWordGapPastTheWidth) {
    // Words 16 wide with 4-column gaps: 10..25, 30..45, 50..65, ...
    QList<QRect> words;
    for (int x = 10; x < 200; x += 20) words << QRect(x, 5, 16, 10);
    const InkMap map = inkMap(220, 20, words);
    const QRect line(10, 5, 176, 10);  // the ink of the line
    // Up to the gap 56 columns in, at 66..69 on the page.
    EXPECT_EQ(leadingWords(map, line, 50, 3), QRect(10, 5, 56, 10));
    EXPECT_EQ(leadingWords(map, line, 56, 3), QRect(10, 5, 56, 10));  // a gap starting there
    EXPECT_EQ(leadingWords(map, line, 50, 5), line);   // no gap that wide: the whole line
    EXPECT_EQ(leadingWords(map, line, 176, 3), line);  // already within the width
}

TEST(ColumnBlocks, InkBoundsKeepAMarginInsideTheRectangle) {
    const InkMap map = inkMap(100, 60, {QRect(20, 10, 30, 5), QRect(40, 30, 10, 5)});
    EXPECT_EQ(inkBounds(map, QRect(0, 0, 100, 60), 0), QRect(20, 10, 30, 25));
    EXPECT_EQ(inkBounds(map, QRect(0, 0, 100, 60), 4), QRect(16, 6, 38, 33));
    EXPECT_EQ(inkBounds(map, QRect(0, 0, 100, 12), 4), QRect(16, 6, 38, 6));  // not past it
    EXPECT_TRUE(inkBounds(map, QRect(60, 0, 40, 60), 4).isEmpty());
}

}  // namespace
