#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

// The large-capture recognition strips section of --selftest: the layout decisions of the
// Tesseract path (cuts, sample bands, gutters, strip merging) on pages drawn in memory.
namespace zeto {

bool runOCRStripsSection();

// 16 lines of glyph boxes with ascenders and descenders, a dust speck and a vertical rule.
struct SyntheticStripPage {
    int width = 600;
    int height = 900;
    int ruleColumn = 580;
    std::vector<std::uint8_t> pixels;  // grey, row-major from the top
};
SyntheticStripPage syntheticStripPage();

// A text block and its rectangle, measured from the bottom of the page.
struct TestTextBlock {
    QString text;
    QRectF rect;
};
// Right-to-left paragraphs of 20-pixel text in black on white; a null image when the page cannot
// be drawn.
QImage renderTestTextPage(const QList<TestTextBlock>& blocks, Qt::Alignment alignment, int width,
                          int height);

}  // namespace zeto
