/*
 * Checks how a document gets its cover picture: from an image inside an EPUB, from the first page
 * of a PDF, or drawn from the title when neither can be had. The canvas is 240 by 340 units, held
 * at two pixels a unit, and most checks sample single pixels at canvas positions through pixelAt.
 * Solid-colour images make one sample enough to tell which picture was chosen. Drawing must give
 * the same pixels each time for one title, since the fallback cases compare whole images with
 * drawnCoverImage.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "library/DocumentCovers.h"
#include "library/DocumentFixtures.h"

namespace zeto {
namespace {

// Takes canvas units and scales them by the image's own pixel ratio, so (120, 20) reads pixel
// (240, 40) at a ratio of 2.
QColor pixelAt(const QImage& image, qreal x, qreal y) {
    return image.pixelColor(int(x * image.devicePixelRatio()), int(y * image.devicePixelRatio()));
}

// The columns of the canvas where the title's ink lies, as a fraction of the width.
std::pair<qreal, qreal> inkSpan(const QImage& image, const QColor& background) {
    // These starting values are crossed over on purpose: when no ink is found, left stays at the
    // width and right at -1, so callers can tell by checking that left is less than right.
    int left = image.width(), right = -1;
    // Scans canvas rows 84 to 150. The factor 2 is fixed here, so the image must have two pixels
    // to a unit, unlike in pixelAt.
    for (int y = int(84 * 2); y < int(150 * 2); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds up the differences of the three channels and counts only clear contrast as ink,
            // so faint variations in the background do not widen the span.
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                120) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return {qreal(left) / image.width(), qreal(right) / image.width()};
}

TEST(CoverSeed, PinsPalettesAndDirection) {
    // The exact value is pinned because the row for a title is taken from this seed modulo 6; a
    // changed seed would move existing titles to other rows.
    EXPECT_EQ(coverSeed(QStringLiteral("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(coverSeed(QStringLiteral("a")) % 6, 4u);
    const std::pair<const char16_t*, unsigned> rows[] = {
        {u"Moby Dick", 5}, {u"ספר בראשית", 2}, {u"שלום עולם", 0}, {u"הנסיך הקטן", 2}};
    for (const auto& [title, row] : rows) EXPECT_EQ(coverSeed(QString::fromUtf16(title)) % 6, row);
    EXPECT_TRUE(coverIsRightToLeft(QStringLiteral(u"ספר בראשית")));
    // Leading digits and the dash do not settle the direction, the Hebrew letters after them do. A
    // title with no letters at all, as in the last check, counts as left to right.
    EXPECT_TRUE(coverIsRightToLeft(QStringLiteral(u"1984 — ספר")));
    EXPECT_FALSE(coverIsRightToLeft(QStringLiteral("Moby Dick")));
    EXPECT_FALSE(coverIsRightToLeft(QStringLiteral("1984 !?")));
}

TEST(DrawnCover, EnglishRunsLeftToRightAndHebrewRightToLeft) {
    const QImage english = drawnCoverImage(QStringLiteral("Moby Dick"));
    const QImage hebrew = drawnCoverImage(QStringLiteral(u"הנסיך הקטן"));
    // Asserted, since the sample positions and the fixed factor in inkSpan depend on this size.
    ASSERT_EQ(english.size(), QSize(480, 680));
    ASSERT_EQ(english.deviceIndependentSize(), QSizeF(240, 340));
    english.save(test::renderPath(QStringLiteral("cover-drawn-english.png")));
    hebrew.save(test::renderPath(QStringLiteral("cover-drawn-hebrew.png")));
    // The spine stripe sits on the binding side: left for English, right for Hebrew.
    const QColor englishPlate = pixelAt(english, 120, 20), hebrewPlate = pixelAt(hebrew, 120, 20);
    // Positions 5 and 235 mirror each other on a canvas 240 wide. The stripe must differ from the
    // plate on one side, and the opposite side must match it.
    EXPECT_NE(pixelAt(english, 5, 20), englishPlate);
    EXPECT_EQ(pixelAt(english, 235, 20), englishPlate);
    EXPECT_NE(pixelAt(hebrew, 235, 20), hebrewPlate);
    EXPECT_EQ(pixelAt(hebrew, 5, 20), hebrewPlate);
    // The title is drawn, and against its own side.
    const auto [el, er] = inkSpan(english, englishPlate);
    const auto [hl, hr] = inkSpan(hebrew, hebrewPlate);
    // Fails when no ink was found, before the spans are compared with a margin.
    ASSERT_LT(el, er);
    ASSERT_LT(hl, hr);
    // The margins mirror each other: 38 from the left, and 240 - 38 = 202 for Hebrew. Only the
    // edge where the title starts is checked, as the far edge moves with the length of the text.
    // The tolerance of 0.03 is about 7 units.
    EXPECT_NEAR(el, 38.0 / 240, 0.03);
    EXPECT_NEAR(hr, 202.0 / 240, 0.03);
}

TEST(DrawnCover, LongTitlesShrinkThenLoseTheirTail) {
    const QColor ink(Qt::black);
    // The title box is 176 wide and 190 high. A short title keeps the largest size seen here, 28.
    const CoverTitle shortTitle = fitCoverTitle(QStringLiteral("Dune"), ink, false, 176, 190);
    EXPECT_EQ(shortTitle.font.pixelSize(), 28);
    // At 372 characters the title is still too long at size 18, so the text is cut and ends in an
    // ellipsis (U+2026).
    const CoverTitle longTitle = fitCoverTitle(
        QStringLiteral("a very long title that goes on ").repeated(12), ink, false, 176, 190);
    EXPECT_EQ(longTitle.font.pixelSize(), 18);
    EXPECT_TRUE(longTitle.text.endsWith(QChar(0x2026)));
    EXPECT_LE(longTitle.height, 190);
    // One word of 400 letters also goes down to 18 but gets no ellipsis. The height reported is
    // then the limit of 190 itself.
    const CoverTitle oneWord = fitCoverTitle(QString(400, QLatin1Char('W')), ink, false, 176, 190);
    EXPECT_EQ(oneWord.font.pixelSize(), 18);
    EXPECT_FALSE(oneWord.text.endsWith(QChar(0x2026)));
    EXPECT_EQ(oneWord.height, 190);
}

TEST(FitCoverImage, LetterboxesWithoutCropping) {
    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::red);
    // The square grows to 240 by 240, leaving (340 - 240) / 2 = 50 units above and below. Red
    // therefore runs from 50 to 290, and the samples sit one unit either side of each edge.
    const QImage fitted = fitCoverImage(square);
    EXPECT_EQ(fitted.deviceIndependentSize(), QSizeF(240, 340));
    EXPECT_EQ(pixelAt(fitted, 120, 51), QColor(Qt::red));
    EXPECT_EQ(pixelAt(fitted, 120, 289), QColor(Qt::red));
    EXPECT_NE(pixelAt(fitted, 120, 49), QColor(Qt::red));
    EXPECT_NE(pixelAt(fitted, 120, 291), QColor(Qt::red));
}

// Encodes a solid image in memory. At 60 by 80 it fits the canvas as 240 by 320, so the centre
// sample at (120, 170) lands on its colour.
QByteArray png(const QColor& color) {
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(DocumentCoverImage, EPUBCoversComeFromTheBook) {
    const QString folder = test::scratchFolder(QStringLiteral("covers"));
    const QByteArray page = "<html><body><p>Text</p></body></html>";
    // The manifest's cover-image item wins over a meta naming another item.
    const QString marked =
        test::makeEPUB(folder + "/marked.epub", QStringLiteral("Marked"),
                       {{QStringLiteral("OEBPS/c.xhtml"), page},
                        {QStringLiteral("OEBPS/img/green.png"), png(Qt::green)},
                        {QStringLiteral("OEBPS/img/red.png"), png(Qt::red)}},
                       {QStringLiteral("c.xhtml")},
                       "<item id=\"g\" href=\"img/green.png\" media-type=\"image/png\" "
                       "properties=\"cover-image\"/>"
                       "<item id=\"r\" href=\"img/red.png\" media-type=\"image/png\"/><meta "
                       "name=\"cover\" content=\"r\"/>");
    const QImage cover = documentCoverImage(marked, QStringLiteral("Marked"));
    cover.save(test::renderPath(QStringLiteral("cover-epub-own-image.png")));
    EXPECT_EQ(pixelAt(cover, 120, 170), QColor(Qt::green));

    // Only a guide reference to a cover page: its first image.
    const QString guided = test::makeEPUB(
        folder + "/guided.epub", QStringLiteral("Guided"),
        {{QStringLiteral("OEBPS/c.xhtml"), page},
         {QStringLiteral("OEBPS/text/cover.xhtml"),
          "<html><body><img src=\"../img/blue.png\"/></body></html>"},
         {QStringLiteral("OEBPS/img/blue.png"), png(Qt::blue)}},
        {QStringLiteral("c.xhtml")}, "<reference type=\"cover\" href=\"text/cover.xhtml\"/>");
    // The image path starts with "../", so it must be resolved from the folder of the cover page,
    // not from that of the package.
    EXPECT_EQ(pixelAt(documentCoverImage(guided, QStringLiteral("Guided")), 120, 170),
              QColor(Qt::blue));

    // A cover page whose image is missing: the drawn cover.
    const QString broken = test::makeEPUB(folder + "/broken.epub", QStringLiteral("Broken"),
                                          {{QStringLiteral("OEBPS/c.xhtml"), page},
                                           {QStringLiteral("OEBPS/cover.xhtml"),
                                            "<html><body><img src=\"gone.png\"/></body></html>"}},
                                          {QStringLiteral("c.xhtml")},
                                          "<reference type=\"cover\" href=\"cover.xhtml\"/>");
    // The title passed in is also the one drawn, so the fallback must match pixel for pixel.
    EXPECT_EQ(documentCoverImage(broken, QStringLiteral("Broken")),
              drawnCoverImage(QStringLiteral("Broken")));
}

TEST(DocumentCoverImage, APDFShowsItsFirstPage) {
    const QString folder = test::scratchFolder(QStringLiteral("pdf-cover"));
    // The repeated words put plenty of ink on the first page for the count of dark pixels below.
    const QString pdf =
        test::makePDF(folder + "/first.pdf",
                      {QStringLiteral("FIRST PAGE ").repeated(30), QStringLiteral("second")});
    const QImage cover = documentCoverImage(pdf, QStringLiteral("First"));
    cover.save(test::renderPath(QStringLiteral("cover-pdf-first-page.png")));
    EXPECT_EQ(cover.deviceIndependentSize(), QSizeF(240, 340));
    int dark = 0;
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x) dark += qGray(cover.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);  // the page's text is drawn
    QFile fake(folder + QStringLiteral("/fake.pdf"));
    fake.open(QIODevice::WriteOnly);
    fake.write("not a pdf");
    // Closing writes out the buffered bytes, so the cover code reads the finished file. Its name
    // says PDF but its content does not, which leads to the drawn cover.
    fake.close();
    EXPECT_EQ(documentCoverImage(fake.fileName(), QStringLiteral("Fake")),
              drawnCoverImage(QStringLiteral("Fake")));
}

TEST(WriteCoverFile, SavesAPrivatePNG) {
    // Nothing here creates the Covers folder, so the write has to succeed without the caller
    // making it first.
    const QString folder =
        test::scratchFolder(QStringLiteral("cover-files")) + QStringLiteral("/Covers");
    const auto path = writeCoverFile(drawnCoverImage(QStringLiteral("Saved")), folder);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith(QLatin1String(".png")));
    EXPECT_FALSE(QImage(*path).isNull());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(*path).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace zeto
