/*
 * Checks that covers are made in the background, at the size they are shown, and are kept within a
 * byte budget. A first request returns a null image and starts the work, so the tests go through
 * madeCover, which repeats the request until an image comes back. Two tests use a cache of their
 * own. The shelf test has to use the shared one, because that is where a painted card puts its
 * cover, and so it measures changes from a starting count.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include "library/CoverCache.h"
#include "library/DocumentCovers.h"
#include "library/DocumentFixtures.h"
#include "library/LibraryBookCard.h"
#include "library/LibraryShelf.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// The cover once the cache has made it.
QImage madeCover(CoverCache& cache, const CoverSource& source, QSizeF size, qreal scale) {
    QImage image = cache.cover(source, size, scale);
    // Repeats the same request until it yields an image or ten seconds pass. On a timeout the
    // returned image is still null.
    test::waitUntil(
        [&] {
            image = cache.cover(source, size, scale);
            return !image.isNull();
        },
        10000);
    return image;
}

TEST(CoverCache, MakesACoverAtTheSizeItIsShownAndKeepsItUnderItsBudget) {
    // One cover here is 100 by 142 pixels at 4 bytes each, 56,800 bytes, so this budget of 170,400
    // holds exactly three.
    CoverCache cache(3 * 100 * 142 * 4);
    const CoverSource drawn{QStringLiteral("A Title"), std::nullopt, std::nullopt};
    EXPECT_TRUE(cache.cover(drawn, QSizeF(50, 71), 2).isNull()) << "made on the caller's thread";
    const QImage image = madeCover(cache, drawn, QSizeF(50, 71), 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(100, 142));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(50, 71));
    // Drawn as the full-size cover is, only smaller.
    const QImage full = drawnCoverImage(drawn.title);
    // Row 8 of 680 falls at about row 1.7 of 142, so both samples come from the same spot. The
    // summed tolerance of 24 leaves room for scaling.
    const QColor expected = full.pixelColor(full.width() / 2, 8);
    const QColor got = image.pixelColor(image.width() / 2, 2);
    EXPECT_LE(std::abs(got.red() - expected.red()) + std::abs(got.green() - expected.green()) +
                  std::abs(got.blue() - expected.blue()),
              24);

    // Ten different titles would take 568,000 bytes together, so some must be dropped to stay
    // within the budget.
    for (int i = 0; i < 10; ++i)
        madeCover(cache, CoverSource{QStringLiteral("Book %1").arg(i), std::nullopt, std::nullopt},
                  QSizeF(50, 71), 2);
    EXPECT_LE(cache.bytes(), 3 * 100 * 142 * 4);
    EXPECT_EQ(cache.making(), 0);
}

TEST(CoverCache, TakesTheCoverFileWhileItLoadsAndDrawsOneWhenItDoesNot) {
    const QString folder = test::scratchFolder(QStringLiteral("covers"));
    const QString png = folder + QStringLiteral("/cover.png");
    QImage red(24, 34, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(png));
    CoverCache cache;
    const CoverSource file{QStringLiteral("Covered"), png, std::nullopt};
    const QImage fromFile = madeCover(cache, file, QSizeF(40, 57), 1);
    EXPECT_EQ(fromFile.size(), QSize(40, 57));
    EXPECT_EQ(fromFile.pixelColor(20, 28), QColor(Qt::red));
    // The title is the same as before, so only the missing file can account for a different
    // picture.
    const CoverSource gone{QStringLiteral("Covered"), folder + QStringLiteral("/none.png"),
                           std::nullopt};
    const QImage drawn = madeCover(cache, gone, QSizeF(40, 57), 1);
    EXPECT_NE(drawn.pixelColor(20, 28), QColor(Qt::red));
}

TEST(CoverCache, AThousandBookShelfDrawsNoCoverUntilACardIsPainted) {
    QList<LibraryEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        LibraryEntry e;
        e.id = QUuid::createUuid();
        e.title = QStringLiteral("Book number %1").arg(i);
        e.path = QStringLiteral("/nonexistent/book-%1.pdf").arg(i);
        e.isStarred = true;
        entries.append(e);
    }
    LibraryModel model;
    LibraryShelf shelf(&model, [&] { return entries; });
    // The shared cache may already hold covers from other tests, so later counts are compared with
    // this one and not with zero.
    const qsizetype before = CoverCache::shared().bytes();
    shelf.reload();
    ASSERT_EQ(model.books().size(), 1000);
    for (const LibraryBook& book : model.books()) {
        ASSERT_TRUE(book.cover.isNull()) << "a cover was drawn for a card not on screen";
        ASSERT_TRUE(book.coverSource);
    }
    EXPECT_EQ(CoverCache::shared().making(), 0);
    EXPECT_EQ(CoverCache::shared().bytes(), before);

    // A card on screen asks for its own cover, at the size it shows it.
    LibraryBookCard card(model.books().first(), {});
    card.resize(160, card.heightForWidth(160));
    // Grabbing paints the card into a pixmap without a window on screen, and that painting is what
    // requests the cover.
    card.grab();
    ASSERT_TRUE(test::waitUntil([&] { return CoverCache::shared().making() == 0; }, 10000));
    EXPECT_GT(CoverCache::shared().bytes(), before);
    // A full 480 by 680 cover at 4 bytes a pixel is 1,305,600 bytes, over this limit of 1,048,576,
    // so one made at full size would fail.
    EXPECT_LT(CoverCache::shared().bytes() - before, 1 << 20) << "covers are made at shown size";
}

}  // namespace
}  // namespace zeto
