#include <gtest/gtest.h>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/OCRStripsSection.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/StripPlanning.h"

using namespace zeto;

namespace {

TEST(OCRStripsSection, EveryGroupPassesOnTheRecognisersLayoutRules) {
    ScopedOutputCapture out;
    EXPECT_TRUE(runOCRStripsSection()) << out.text().toStdString();
    const QStringList& l = out.lines();
    EXPECT_EQ(l[1],
              QStringLiteral(u"── Large-capture OCR strips (#17) ") + QString(21, QChar(0x2500)));
    EXPECT_EQ(l.size(), 2 + 3 + 1 + 2 + 4);
    for (int i = 2; i < l.size(); ++i) EXPECT_TRUE(l[i].startsWith(QStringLiteral("  [ok] "))) << i;
    EXPECT_TRUE(l.contains(QStringLiteral("TSV merge: text intact").prepend("  [ok] ")));
}

TEST(OCRStripsSection, TheSyntheticPageHasTheSpeckInsideTheBlankRowsAndTheRuleEverywhere) {
    const SyntheticStripPage page = syntheticStripPage();
    const auto at = [&](int x, int y) { return page.pixels[std::size_t(y) * page.width + x]; };
    EXPECT_EQ(at(300, 377), 40);
    EXPECT_EQ(at(580, 0), 90);
    EXPECT_EQ(at(580, 899), 90);
    EXPECT_EQ(at(43, 22), 255);     // glyph 0 has no ascender
    EXPECT_EQ(at(43 + 36, 22), 0);  // glyph 3 has one
    EXPECT_EQ(at(43 + 12, 54), 0);  // glyph 1 has a descender
    // A planner that cut at the speck's row would cut through ink: the speck is ink in the map.
    QImage image(page.width, page.height, QImage::Format_Grayscale8);
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixels.data() + std::size_t(y) * page.width, page.width,
                    image.scanLine(y));
    const auto map = OCRImagePreprocessor::inkProfile(image, 150);
    EXPECT_GT(map->rowInk[377], 0);
    EXPECT_EQ(map->rowInk[100], 0);  // the rule is erased
}

}  // namespace
