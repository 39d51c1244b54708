/*
 * Builds shelf rows from library entries and running conversions and checks their order, text,
 * progress and whether they can be opened. The shelf reads its entries and audiobook lengths
 * through lambdas over fixture members, so a test fills those, then calls reload, a conversion
 * method or makeBook, and looks at the model or the returned book. A length arrives some time
 * after the reload that asked for it, so that test waits for the row to change. The expected texts
 * are English, while the language is state shared by the whole process, so the fixture switches it
 * and puts it back.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "app/foundation/Localization.h"
#include "library/DocumentCovers.h"
#include "library/DocumentFixtures.h"
#include "library/LibraryShelf.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

class Shelf : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Localization::shared().language;
        Localization::shared().language = AppLanguage::english;
        // An empty file is enough: a row whose path has no file reads "File not found" and cannot
        // be opened.
        QFile(document).open(QIODevice::WriteOnly);
    }
    void TearDown() override { Localization::shared().language = saved_; }

    LibraryEntry entry(const QString& title, qint64 section, int count, int secondsAgo = 0) {
        LibraryEntry e;
        e.id = QUuid::createUuid();
        e.title = title;
        e.path = document;
        // The total in "Section 4 of 10" comes from the fingerprint's section count, so this is
        // where a test sets it.
        e.fingerprint = {count, QStringLiteral("h")};
        e.sectionIndex = section;
        // A larger secondsAgo means an older entry: 100 sorts behind 10.
        e.lastOpened = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        return e;
    }

    QString folder = test::scratchFolder(QStringLiteral("shelf"));
    QString document = folder + QStringLiteral("/doc.pdf");
    QList<LibraryEntry> entries;
    // Durations come from a loader the test controls.
    QHash<QString, double> lengths;
    // An empty optional stands for a length that could not be loaded. The shelf holds pointers to
    // the model and to this object, so both are declared before it: members are destroyed in
    // reverse order, and the shelf goes first.
    AudiobookDurations durations{[this](const QString& path) -> std::optional<double> {
        if (!lengths.contains(path))
            return std::nullopt;
        return lengths.value(path);
    }};
    LibraryModel model;
    LibraryShelf shelf{&model, [this] { return entries; }, &durations};

private:
    AppLanguage saved_ = AppLanguage::hebrew;
};

TEST_F(Shelf, ConversionsComeFirstThenTheMostRecentlyOpened) {
    entries = {entry(QStringLiteral("Old"), 0, 1, 100), entry(QStringLiteral("New"), 0, 1, 10)};
    const QUuid first = shelf.beginConversion(QStringLiteral("Converting A"), QImage());
    const QUuid second = shelf.beginConversion(QStringLiteral("Converting B"), QImage());
    shelf.setConversionProgress(first, 0.125);
    QStringList titles;
    for (const LibraryBook& book : model.books()) titles << book.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Converting A"), QStringLiteral("Converting B"),
                                   QStringLiteral("New"), QStringLiteral("Old")}));
    // 0.125 is 12.5%, which rounds up to 13%.
    EXPECT_EQ(model.books()[0].meta, QStringLiteral(u"Converting… 13%"));
    EXPECT_EQ(model.books()[1].meta, QStringLiteral(u"Converting… 0%"));
    EXPECT_EQ(model.books()[0].status, LibraryBook::Status::converting(0.125));
    // None of the four rows is starred, and being converted does not exempt a row from the filter.
    model.setFilter(LibraryFilter::starred);
    EXPECT_TRUE(model.visibleBooks().isEmpty());
    // Progress can still be reported after a conversion has ended. It must not bring the row back,
    // so four rows become three.
    shelf.endConversion(second);
    shelf.setConversionProgress(second, 0.5);  // ignored
    EXPECT_EQ(model.books().size(), 3);
}

TEST_F(Shelf, ReadingRowsTellWhereTheReaderIs) {
    struct Case {
        qint64 section;
        int count;
        bool finished;
        const char16_t* meta;
        std::optional<double> progress;
    };
    // Sections are stored from 0 and shown from 1: section 3 of 10 reads "Section 4 of 10" with
    // progress 3/10. The first section has no progress instead of 0, a count of 0 is shown as 1,
    // and a finished book ignores its section and is at 1.0.
    const Case cases[] = {
        {0, 10, false, u"Section 1 of 10", std::nullopt},
        {3, 10, false, u"Section 4 of 10", 0.3},
        {0, 0, false, u"Section 1 of 1", std::nullopt},
        {7, 10, true, u"Finished", 1.0},
    };
    for (const Case& c : cases) {
        LibraryEntry e = entry(QStringLiteral("Book"), c.section, c.count);
        e.isFinished = c.finished;
        const LibraryBook book = shelf.makeBook(e);
        EXPECT_EQ(book.meta, QString::fromUtf16(c.meta));
        EXPECT_EQ(book.progress, c.progress);
        EXPECT_TRUE(book.isOpenable);
    }
    LibraryEntry gone = entry(QStringLiteral("Gone"), 3, 10);
    // With its file there this row would read "Section 4 of 10"; the missing file takes precedence
    // over the place.
    gone.path = folder + QStringLiteral("/missing.pdf");
    EXPECT_EQ(shelf.makeBook(gone).meta, QStringLiteral("File not found"));
    EXPECT_FALSE(shelf.makeBook(gone).isOpenable);
}

TEST_F(Shelf, AudiobookRowsShowTheirLengthOnceItIsLoaded) {
    const QString mp3 = folder + QStringLiteral("/book.mp3");
    QFile(mp3).open(QIODevice::WriteOnly);
    lengths.insert(mp3, 3600);
    LibraryEntry e = entry(QStringLiteral("Listened"), 0, 3);
    e.audiobookPath = mp3;
    e.audiobookPosition = 120;
    e.path = folder + QStringLiteral("/moved.pdf");
    entries = {e};
    shelf.reload();
    EXPECT_EQ(model.books()[0].meta, QStringLiteral("Audiobook"));
    EXPECT_TRUE(model.books()[0].isOpenable);  // the audiobook is there though the source moved
    // No second reload is made here: the shelf itself has to update the row when the length comes
    // in.
    ASSERT_TRUE(
        test::waitUntil([&] { return model.books()[0].meta != QLatin1String("Audiobook"); }));
    EXPECT_EQ(model.books()[0].meta, QStringLiteral(u"Audiobook · 1h"));
    // 120 of 3600 seconds is 1/30.
    EXPECT_NEAR(*model.books()[0].progress, 1.0 / 30, 1e-9);

    // 9000 / 3600 would be 2.5; progress is capped at 1.0.
    entries[0].audiobookPosition = 9000;
    shelf.reload();
    EXPECT_EQ(model.books()[0].progress, 1.0);
    // Now both the source and the audiobook are absent, so nothing is left to open.
    entries[0].audiobookPath = folder + QStringLiteral("/absent.mp3");
    shelf.reload();
    EXPECT_EQ(model.books()[0].meta, QStringLiteral("Audiobook"));
    EXPECT_FALSE(model.books()[0].isOpenable);
    EXPECT_TRUE(durations.loading.isEmpty());  // nothing to load for a missing file
}

TEST(FormatAudiobookDuration, ChoosesUnitsOnTheUnroundedValue) {
    // 3599.6 is under an hour, so it is told in minutes, and rounding then gives "60m", not "1h".
    // 0.3 would round to 0 but is shown as 1s. With hours the seconds are dropped: 3725 is 1h 2m
    // 5s and reads "1h 2m".
    const std::pair<double, const char16_t*> english[] = {{59.6, u"1m"},    {3599.6, u"60m"},
                                                          {3600, u"1h"},    {0.3, u"1s"},
                                                          {3725, u"1h 2m"}, {125, u"2m 5s"}};
    for (const auto& [seconds, text] : english)
        EXPECT_EQ(formatAudiobookDuration(seconds, AppLanguage::english), QString::fromUtf16(text))
            << seconds;
    EXPECT_EQ(formatAudiobookDuration(3725, AppLanguage::hebrew), QStringLiteral(u"1 שע׳ 2 דק׳"));
}

TEST_F(Shelf, CoversComeFromTheirFileUntilItGoes) {
    LibraryEntry e = entry(QStringLiteral("Covered"), 0, 1);
    const QString png = folder + QStringLiteral("/cover.png");
    QImage red(24, 34, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.save(png);
    e.coverPath = png;
    EXPECT_EQ(shelf.coverImage(e).pixelColor(1, 1), QColor(Qt::red));
    // The entry keeps its coverPath, so the second call must notice that the file is gone and draw
    // a cover from the title.
    QFile::remove(png);
    EXPECT_EQ(shelf.coverImage(e), drawnCoverImage(QStringLiteral("Covered")));
}

}  // namespace
}  // namespace zeto
