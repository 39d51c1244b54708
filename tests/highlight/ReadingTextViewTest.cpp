/*
 * Checks how the reading view turns text ranges into screen boxes, highlights and word offsets.
 * Most tests build a ViewRig, which lays the text out in a shown view, then ask for ranges by word
 * and compare the boxes with Qt's own line layout or with fixed offsets. Positions are character
 * offsets into the whole text, while boxes are in document coordinates. The column inset and the
 * measure width are tested without the rig, since they need no text.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRawFont>
#include <QTest>
#include <QTextBlock>

#include "highlight/HighlightPolicy.h"
#include "highlight/ReadingTextView.h"
#include "highlight/StyledReadingText.h"

using namespace zeto;

namespace {

// Sized in pixels, not points, so box sizes do not vary with the screen's DPI. The second family
// covers the Hebrew samples.
QFont paneFont(int size) {
    QFont f;
    f.setFamilies({"Noto Sans", "Noto Sans Hebrew"});
    f.setPixelSize(size);
    return f;
}

// One font covers the full length; the directions are then set per paragraph, which the Hebrew
// tests depend on for right alignment.
AttributedText plain(const QString& text, int size = 20) {
    AttributedText out(text);
    QTextCharFormat f;
    f.setFont(paneFont(size));
    out.addCharFormat({0, out.length()}, f);
    applyParagraphDirections(out, QTextBlockFormat());
    return out;
}

struct ViewRig {
    ReadingTextView view;
    explicit ViewRig(const QString& text, QSize size = {600, 400}, int fontSize = 20) {
        view.resize(size);
        view.setText(plain(text, fontSize));
        view.show();
        // Runs the pending show and layout events, so that boxes are measured at the final size.
        QApplication::processEvents();
    }
    // Finds the first occurrence; the word must be in the text, as a miss would give location -1.
    TextRange range(const QString& word) const {
        return TextRange{int(view.text().indexOf(word)), int(word.size())};
    }
};

const HighlightPolicy::Palette kPalette{QColor(255, 200, 0, 46), QColor(255, 200, 0, 140),
                                        QColor(Qt::black), std::nullopt};

}  // namespace

TEST(ReadingTextView, InsetCentresAMeasuredColumn) {
    ReadingTextView view;
    // A scroll bar would take width from the viewport and shift the figures below.
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setMinimumMargin(32);
    view.setMeasureWidth(600);
    view.resize(1000, 300);
    view.show();
    // (1000 - 600) / 2 = 200 on each side. At a width of 500 the same sum is negative, so the
    // minimum margin of 32 holds instead.
    EXPECT_EQ(view.textContainerInset(), QSizeF(200, 24));
    view.resize(500, 300);
    EXPECT_EQ(view.textContainerInset().width(), 32);
    view.setMeasureWidth(975);  // (1000 - 975) / 2 = 12.5, rounded to 13
    view.setMinimumMargin(0);
    view.resize(1000, 300);
    EXPECT_EQ(view.textContainerInset().width(), 13);
    view.setCapsMeasure(false);
    EXPECT_EQ(view.textContainerInset().width(), 0);
}

// The text has 19 characters: 16 + 3 ends exactly at its end and is accepted, 16 + 4 = 20 is not.
// The refused call also clears the earlier highlight, and an empty sentence counts as none.
TEST(ReadingTextView, RangesOutsideTheTextAreNotHighlighted) {
    ViewRig rig("the quick brown fox");
    rig.view.highlight(TextRange{16, 3}, std::nullopt, kPalette);
    EXPECT_EQ(rig.view.layoutManager().wordRange, (TextRange{16, 3}));
    EXPECT_EQ(rig.view.inkRange(), (TextRange{16, 3}));
    rig.view.highlight(TextRange{16, 4}, TextRange{0, 0}, kPalette);
    EXPECT_FALSE(rig.view.layoutManager().wordRange);
    EXPECT_FALSE(rig.view.layoutManager().sentenceRange);
    EXPECT_FALSE(rig.view.inkRange());
    EXPECT_TRUE(rig.view.rectsForRange({16, 4}).isEmpty());
}

TEST(ReadingTextView, BoxesArePerLineAndTrimmedOfLineEndSpaces) {
    // Narrow enough to wrap into several lines.
    ViewRig rig("alpha beta gamma delta epsilon zeta eta theta iota kappa", {220, 400});
    const QList<QRectF> sentence = rig.view.rectsForRange({0, int(rig.view.text().size())});
    ASSERT_GE(sentence.size(), 3);
    for (int i = 1; i < sentence.size(); ++i) EXPECT_GT(sentence[i].top(), sentence[i - 1].top());

    // The space that ends a line and the word that starts the next: one box, on the next line.
    QTextBlock block = rig.view.document()->firstBlock();
    // Called for its side effect: it makes the document lay the block out, so that its lines can
    // be read next.
    rig.view.document()->documentLayout()->blockBoundingRect(block);
    const QTextLine second = block.layout()->lineAt(1);
    const int start = second.textStart();
    // Covers the space ending the first line and two letters of the second.
    const QList<QRectF> across = rig.view.rectsForRange({start - 1, 3});
    ASSERT_EQ(across.size(), 1);
    EXPECT_NEAR(across[0].top(), sentence[1].top(), 0.5);
}

TEST(ReadingTextView, AWordBoxHoldsItsVowelPoints) {
    const QString text = u"זֵטוֹ מַקְרִיא אֶת מָה שֶׁמּוֹפִיעַ עַל הַמָּסָךְ."_qs;
    ViewRig rig(text, {900, 300}, 30);
    const TextRange word = rig.range(u"שֶׁמּוֹפִיעַ"_qs);
    const QList<QRectF> boxes = rig.view.rectsForRange(word);
    ASSERT_EQ(boxes.size(), 1);
    QTextBlock block = rig.view.document()->findBlock(word.location);
    // The line lookup takes an offset within the block, so the block's own start is subtracted.
    const QTextLine line = block.layout()->lineForTextPosition(word.location - block.position());
    qreal inkTop = 1e9, inkBottom = -1e9;
    for (const QGlyphRun& run : line.glyphRuns(word.location - block.position(), word.length)) {
        const QList<quint32> glyphs = run.glyphIndexes();
        for (int g = 0; g < glyphs.size(); ++g) {
            const QRectF ink = run.rawFont().boundingRect(glyphs[g]);
            if (ink.isEmpty())
                continue;
            // Glyph rectangles are relative to the baseline, with negative tops above it; adding
            // the block's position puts them in the boxes' coordinates.
            const qreal baseline = block.layout()->position().y() + run.positions()[g].y();
            inkTop = std::min(inkTop, baseline + ink.top());
            inkBottom = std::max(inkBottom, baseline + ink.bottom());
        }
    }
    EXPECT_LE(inkBottom, boxes[0].bottom() + 0.5);
    EXPECT_GE(inkTop, boxes[0].top() - 0.5);
    // Right to left, right-aligned: the word box sits in the right half.
    EXPECT_GT(boxes[0].center().x(), 450);
}

TEST(ReadingTextView, MixedDirectionsInOneParagraphGiveTheWordsOwnBoxes) {
    ViewRig rig(u"read שלום עולם now"_qs);
    const QList<QRectF> hebrew = rig.view.rectsForRange(rig.range(u"שלום עולם"_qs));
    // Both Hebrew words and the space between them form one right-to-left stretch, hence a single
    // box.
    ASSERT_EQ(hebrew.size(), 1);
    const QRectF read = rig.view.rectsForRange(rig.range("read")).value(0);
    const QRectF now = rig.view.rectsForRange(rig.range("now")).value(0);
    EXPECT_LT(read.right(), hebrew[0].left() + 6);
    EXPECT_GT(now.left(), hebrew[0].right() - 6);
    // "read" and the first Hebrew word are neighbours in the text but not on screen.
    EXPECT_EQ(rig.view.rectsForRange({0, 9}).size(), 2);
}

TEST(ReadingTextView, ASingleClickAsksToReadFromTheWordsStart) {
    ViewRig rig("the quick brown fox");
    std::optional<int> clicked;
    rig.view.onWordClicked = [&](int offset) { clicked = offset; };
    const QRectF brown = rig.view.rectsForRange(rig.range("brown")).value(0);
    // Boxes are in document coordinates but mouse events in viewport ones, so the scroll offset
    // comes off.
    const QPoint inside = (brown.center() - rig.view.scrollOffset()).toPoint();
    QTest::mouseClick(rig.view.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicked, 10);

    // Emptied so that the 10 from the single click cannot pass for a call made by the double
    // click.
    clicked.reset();
    QTest::mouseDClick(rig.view.viewport(), Qt::LeftButton, {}, inside);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(rig.view.wordStart(19), 16);  // just after the last word
    EXPECT_EQ(rig.view.wordStart(0), 0);
    EXPECT_EQ(rig.view.wordStart(99), 16);
}

TEST(ReadingTextView, MeasureSampleIsSixtyEightAverageCharacters) {
    const QFont font = paneFont(20);
    const qreal plainWidth = ReadingTextView::measureSample(font, 0);
    const qreal spaced = ReadingTextView::measureSample(font, 3);
    EXPECT_EQ(ReadingTextView::kMeasureSample.size(), 65);
    // Letter spacing adds 3 for each of 68 characters, 204 in all. The 65 characters of the sample
    // alone would add 195, outside the tolerance; scaled by 68/65 they give 204.
    EXPECT_NEAR(spaced - plainWidth, 3 * 68, 2);
}
