/*
 * Runs the strip planner, the sample bands, the column-gutter measure and the TSV merge on input
 * whose right answer is known from how it was built. The page groups share one path: a page drawn
 * in memory is turned into an ink profile, and the profile feeds the decision under test. A page
 * that cannot be drawn or profiled is reported as a failed check and ends its group early. The
 * merge group needs no page, as its two strips are written out by hand. Each group prints its
 * checks and returns whether all of them passed.
 */
#include "diagnostics/OCRStripsSection.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestRunner.h"
#include "recognition/OCRColumnGutter.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/StripPlanning.h"
#include "recognition/TesseractTSV.h"

namespace zeto {
namespace {

// A sixth of the height with a floor of 48. Integer division makes 287 / 6 equal 47, so 288 is the
// first height where the division itself reaches 48. The 900-row page gets 150.
int ruleLengthFor(int height) {
    return height > 287 ? height / 6 : 48;
}

QImage greyImage(const SyntheticStripPage& page) {
    QImage image(page.width, page.height, QImage::Format_Grayscale8);
    // Copied row by row because QImage pads its scan lines to four bytes, while the page's pixels
    // are packed without gaps.
    for (int y = 0; y < page.height; ++y)
        std::copy_n(page.pixels.data() + std::size_t(y) * page.width, page.width,
                    image.scanLine(y));
    return image;
}

// Every pixel of the row but the rule's column is white.
bool rowIsBlank(const SyntheticStripPage& page, int row) {
    // The rule runs through every row, so counting its column would leave no row blank.
    for (int x = 0; x < page.width; ++x)
        if (x != page.ruleColumn && page.pixels[std::size_t(row) * page.width + x] != 255)
            return false;
    return true;
}

bool stripPlanningGroup() {
    const SyntheticStripPage page = syntheticStripPage();
    const std::optional<InkMap> map =
        OCRImagePreprocessor::inkProfile(greyImage(page), ruleLengthFor(page.height));
    if (!map) {
        selfTestCheck(QStringLiteral("synthetic page renders"), false);
        return false;
    }
    const QList<int> cuts = planStripCuts(page.height, map->rowInk, 6, {}, 2);
    QStringList rows;
    // The cuts are checked against the page's own pixels, not the profile the planner worked from,
    // so a mistake in the profile cannot hide a cut through ink.
    bool throughInk = false;
    for (int c : cuts) {
        rows << QString::number(c);
        throughInk = throughInk || !rowIsBlank(page, c);
    }
    // An empty plan cuts through nothing, so the ink check alone would accept it; hence the demand
    // for at least four cuts.
    const bool planned = cuts.size() >= 4 && !throughInk;
    selfTestCheck(QStringLiteral("strip planner: ") + QString::number(cuts.size()) +
                      QStringLiteral(" cuts, none through ink (rows ") +
                      rows.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  planned);

    const QList<RowRange> bands = sampleBands(page.height, map->rowInk, 3, 0.12);
    // No bands at all counts as a failure, since the loop would have nothing to object to. A
    // band's upper end is exclusive, so its last row is upper - 1. The first and last rows of the
    // page are exempt because no cut is made there.
    bool edgesBlank = !bands.isEmpty();
    for (const RowRange& band : bands)
        for (int edge : {band.lower, band.upper - 1})
            if (edge != 0 && edge != page.height - 1 && !rowIsBlank(page, edge))
                edgesBlank = false;
    selfTestCheck(QStringLiteral("sample bands: ") + QString::number(bands.size()) +
                      QStringLiteral(", every edge on a blank row"),
                  edgesBlank);

    // The protected range reaches from the first row to the last, so the only right answer is no
    // cuts at all.
    const bool respected =
        planStripCuts(page.height, map->rowInk, 6, {{0, page.height - 1}}, 2).isEmpty();
    selfTestCheck(QStringLiteral("cuts never fall inside protected rows"), respected);
    return planned && edgesBlank && respected;
}

// Draws twelve lines of letter boxes with small marks beneath them. In rows from the top, the
// first line has letters in 10 to 29, marks in 34 to 36 and the next letters from 60. That leaves
// a gap of 4 blank rows inside a line and one of 23 between lines, and only the second may be cut.
bool nikudGapGroup() {
    const int width = 400, height = 620;
    QImage page(width, height, QImage::Format_Grayscale8);
    QSet<int> gapRows;
    if (!page.isNull()) {
        page.fill(Qt::white);
        // The painter ends with this block, before inkProfile reads the page.
        QPainter painter(&page);
        // Drawn as on a page measured from the bottom: y counts upwards.
        const auto fill = [&](int x, int y, int w, int h) {
            painter.fillRect(x, height - y - h, w, h, Qt::black);
        };
        for (int l = 0; l < 12; ++l) {
            for (int k = 0; k < 26; ++k) fill(40 + 12 * k, 590 - 50 * l, 8, 20);
            for (int k = 0; k < 27; ++k) fill(40 + 12 * k, 583 - 50 * l, 3, 3);
            // The blank rows between letters and marks, counted from the top: 30 to 33 for the
            // first line, 80 to 83 for the second.
            for (int r = 30; r <= 33; ++r) gapRows.insert(r + 50 * l);
        }
    }
    // 103 is what ruleLengthFor gives for 620 rows.
    const std::optional<InkMap> map =
        page.isNull() ? std::nullopt : OCRImagePreprocessor::inkProfile(page, 103);
    if (!map) {
        selfTestCheck(QStringLiteral("nikud page renders"), false);
        return false;
    }
    // The two plans differ only in the last argument. With 5 the four-row gap is too short for a
    // cut, with 1 it is long enough. The loose plan must land in a gap at least once, or the page
    // would not show that the stricter value makes a difference.
    const QList<int> kept = planStripCuts(height, map->rowInk, 24, {}, 5);
    const QList<int> loose = planStripCuts(height, map->rowInk, 24, {}, 1);
    const bool keptClear =
        std::none_of(kept.begin(), kept.end(), [&](int c) { return gapRows.contains(c); });
    const int looseInGaps =
        int(std::count_if(loose.begin(), loose.end(), [&](int c) { return gapRows.contains(c); }));
    const bool ok = !kept.isEmpty() && keptClear && looseInGaps >= 1;
    selfTestCheck(QStringLiteral("strip cuts skip the gap between letters and their nikud (") +
                      QString::number(kept.size()) +
                      QStringLiteral(" cuts; a 1-row rule would cut ") +
                      QString::number(looseInGaps) + QStringLiteral(" of them there)"),
                  ok);
    return ok;
}

// Ends in a space so that copies can be strung together, and has Latin words inside the Hebrew, so
// the lines mix directions.
const QString& paragraph() {
    static const QString text = QString::fromUtf16(
        u"כשהמשתמש לוחץ על המקש, התוכנה מצלמת את האזור שנבחר ומעבירה את הטקסט למנוע הדיבור "
        u"ב-Microsoft Word. ");
    return text;
}

// Nothing for a null page or a failed profile, which columnGutterGroup reports as a page that did
// not render.
std::optional<double> pageGutter(const QImage& page, double glyphHeight) {
    if (page.isNull())
        return std::nullopt;
    // The longer of the page's rule length and six glyph heights. For a page 760 high with glyphs
    // of 16 that is 126 against 96, so 126.
    const int rule = std::max(ruleLengthFor(page.height()), int(std::ceil(glyphHeight * 6)));
    const std::optional<InkMap> map = OCRImagePreprocessor::inkProfile(page, rule);
    if (!map)
        return std::nullopt;
    return OCRColumnGutter::gutterCoverage(map->width, map->height, map->rowInk, map->ink,
                                           int(std::lround(glyphHeight)))
        .coverage;
}

bool columnGutterGroup() {
    QString repeated;
    for (int i = 0; i < 14; ++i) repeated += paragraph();
    const QImage single =
        renderTestTextPage({{repeated, QRectF(40, 40, 1320, 680)}}, Qt::AlignJustify, 1400, 760);
    // The columns span x 40 to 670 and 730 to 1360, which leaves a 60-pixel gutter. The title lies
    // across it, from 30 to 80 below the page top, while the columns start at 100, so the gutter
    // does not run the full height.
    const QImage columns =
        renderTestTextPage({{QString::fromUtf16(u"כותרת העמוד"), QRectF(40, 680, 1320, 50)},
                            {repeated, QRectF(730, 40, 630, 620)},
                            {repeated, QRectF(40, 40, 630, 620)}},
                           Qt::AlignRight, 1400, 760);
    const std::optional<double> one = pageGutter(single, 16);
    const std::optional<double> two = pageGutter(columns, 16);
    if (!one || !two) {
        selfTestCheck(QStringLiteral("gutter test pages render"), false);
        return false;
    }
    // The two pages must fall on opposite sides of one threshold; a coverage of exactly 0.5 counts
    // as a gutter.
    const bool noGutter = *one < 0.5;
    const bool gutter = *two >= 0.5;
    selfTestCheck(
        QString::asprintf("single justified column: no gutter (coverage %.0f%%)", *one * 100),
        noGutter);
    selfTestCheck(
        QString::asprintf("two columns under a title: gutter found (coverage %.0f%%)", *two * 100),
        gutter);
    return noGutter && gutter;
}

bool tsvMergeGroup() {
    const QString header = QStringLiteral(
        "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\t"
        "text");
    const QString a =
        QStringList{header, QStringLiteral("1\t1\t0\t0\t0\t0\t0\t0\t600\t100\t-1\t"),
                    QString::fromUtf16(u"5\t1\t1\t1\t1\t1\t10\t20\t50\t18\t95.0\tשלום")}
            .join(QLatin1Char('\n'));
    const QString b =
        QStringList{header, QString::fromUtf16(u"5\t1\t1\t1\t1\t1\t12\t5\t40\t18\t91.0\tעולם"),
                    QStringLiteral("5\t1\t2\t1\t1\t1\t300\t60\t40\t18\t88.0\tWord")}
            .join(QLatin1Char('\n'));
    int headers = 0;
    QStringList tops, lefts, blocks, texts;
    QSet<QString> keys;
    for (const QString& line :
         mergeStripTSV({{a, 0}, {b, 100}}).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("level"))
            ++headers;
        // Level 5 rows are the words in Tesseract's TSV; the page row of the first strip is passed
        // over. The size test keeps f[11] within the list.
        if (f[0] != QLatin1String("5") || f.size() < 12)
            continue;
        lefts << f[6];
        tops << f[7];
        blocks << f[2];
        texts << f[11];
        keys.insert(f[2] + QLatin1Char('.') + f[3] + QLatin1Char('.') + f[4]);
    }
    // Expected tops are 20 + 0, 5 + 100 and 60 + 100, with the lefts as they were. The second
    // strip's blocks 1 and 2 come out as 10001 and 10002.
    const bool oneHeader = headers == 1;
    const bool shifted =
        tops == QStringList{"20", "105", "160"} && lefts == QStringList{"10", "12", "300"};
    const bool renumbered = blocks == QStringList{"1", "10001", "10002"} && keys.size() == 3;
    const bool intact = texts == QStringList{QString::fromUtf16(u"שלום"),
                                             QString::fromUtf16(u"עולם"), QStringLiteral("Word")};
    selfTestCheck(QStringLiteral("TSV merge: one header"), oneHeader);
    selfTestCheck(QStringLiteral("TSV merge: top shifted by strip origin, left untouched"),
                  shifted);
    selfTestCheck(QStringLiteral("TSV merge: blocks renumbered per strip, line keys unique"),
                  renumbered);
    selfTestCheck(QStringLiteral("TSV merge: text intact"), intact);
    return oneHeader && shifted && renumbered && intact;
}

}  // namespace

SyntheticStripPage syntheticStripPage() {
    SyntheticStripPage page;
    page.pixels.assign(std::size_t(page.width) * page.height, 255);
    const auto set = [&](int x, int y, std::uint8_t v) {
        page.pixels[std::size_t(y) * page.width + x] = v;
    };
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 44; ++j) {
            // Boxes repeat every 40 rows. In the first line they cover rows 30 to 47, some
            // starting at 22 and some reaching 54. The next line starts at 62 at the earliest, so
            // rows 55 to 61 are blank for a cut.
            const int top = 30 + 40 * i - (j % 7 == 3 ? 8 : 0);
            const int bottom = 47 + 40 * i + (j % 5 == 1 ? 7 : 0);
            for (int y = top; y <= bottom; ++y)
                for (int x = 40 + 12 * j; x <= 47 + 12 * j; ++x) set(x, y, 0);
        }
    set(300, 377, 40);
    // Drawn down every row, to the right of the last box, which ends at x 563. The single dark
    // pixel set just before lies between two lines, in a row that would otherwise be blank, and so
    // spoils row 377 for cutting.
    for (int y = 0; y < page.height; ++y) set(page.ruleColumn, y, 90);
    return page;
}

QImage renderTestTextPage(const QList<TestTextBlock>& blocks, Qt::Alignment alignment, int width,
                          int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(20);
    for (const TestTextBlock& block : blocks) {
        QTextDocument document;
        document.setDefaultFont(font);
        // Without the margin the text uses the rectangle's full width, so column edges fall where
        // the caller put them.
        document.setDocumentMargin(0);
        document.setTextWidth(block.rect.width());
        document.setPlainText(block.text);
        QTextBlockFormat format;
        format.setAlignment(alignment);
        format.setLayoutDirection(Qt::RightToLeft);
        format.setLineHeight(8, QTextBlockFormat::LineDistanceHeight);
        // Alignment and direction belong to the blocks, which exist only once the text is set, so
        // the format is applied afterwards and to each of them.
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            QTextCursor(b).setBlockFormat(format);
        // The rectangle is measured from the bottom of the page.
        const QRectF area(block.rect.x(), height - block.rect.y() - block.rect.height(),
                          block.rect.width(), block.rect.height());
        painter.save();
        painter.translate(area.topLeft());
        // Text longer than its rectangle is cut off here instead of running on down the page. The
        // clip starts at 0, 0 because the painter has already been moved to the rectangle, and
        // restore lifts both before the next block.
        painter.setClipRect(QRectF(QPointF(0, 0), area.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // The painter is still in scope, so it has to be ended before the image is handed back.
    painter.end();
    return image;
}

bool runOCRStripsSection() {
    printLine(QStringLiteral(u"\n── Large-capture OCR strips (#17) ") + QString(21, QChar(0x2500)));
    // Each result goes into its own variable, because && directly on the calls would skip the
    // groups after a failure.
    const bool planning = stripPlanningGroup();
    const bool nikud = nikudGapGroup();
    const bool gutters = columnGutterGroup();
    const bool merge = tsvMergeGroup();
    return planning && nikud && gutters && merge;
}

}  // namespace zeto
