#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>

#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRFeedback.h"
#include "foundation/Localization.h"
#include "library/DocumentCovers.h"
#include "library/DocumentFixtures.h"
#include "library/LibraryBookCard.h"
#include "library/LibraryCornerButton.h"
#include "library/LibraryProgressBar.h"
#include "library/LibraryView.h"
#include "support/OffscreenRender.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

LibraryBook book(const QString& title, bool starred = false, std::optional<double> progress = {},
                 bool audiobook = false) {
    LibraryBook b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.cover = drawnCoverImage(title);
    b.meta = audiobook ? QStringLiteral(u"Audiobook · 1h 2m") : QStringLiteral("Section 2 of 9");
    b.isStarred = starred;
    b.isOpenable = true;
    b.progress = progress;
    b.hasAudiobook = audiobook;
    if (audiobook)
        b.audiobookURL = QUrl::fromLocalFile(QStringLiteral("/tmp/x.mp3"));
    return b;
}

struct Language {
    AppLanguage language;
    const char* name;
};

class LibraryViewRender : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        saved_ = Localization::shared().language;
        Localization::shared().language = GetParam().language;
        QGuiApplication::setLayoutDirection(
            GetParam().language == AppLanguage::hebrew ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void TearDown() override {
        Localization::shared().language = saved_;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    QImage render(LibraryView& view, const char* what) {
        view.resize(900, 620);
        view.show();
        QApplication::processEvents();
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QApplication::processEvents();
        const QImage image = view.grab().toImage();
        image.save(test::renderPath(QStringLiteral("library-%1-%2.png")
                                        .arg(QLatin1String(what), QLatin1String(GetParam().name))));
        return image;
    }

private:
    AppLanguage saved_ = AppLanguage::hebrew;
};

TEST_P(LibraryViewRender, EmptyBooksAndDropOverlay) {
    LibraryModel empty;
    int converts = 0;
    LibraryActions actions;
    actions.convert = [&] { ++converts; };
    {
        LibraryView view(&empty, actions);
        render(view, "empty");
        EXPECT_TRUE(view.countLine().isEmpty());
        EXPECT_FALSE(view.convertButton()->isVisibleTo(&view));
        ASSERT_TRUE(view.emptyState());
        ASSERT_TRUE(view.emptyState()->actionButton());
        view.emptyState()->actionButton()->click();
        EXPECT_EQ(converts, 1);
    }
    LibraryBook converting = book(QStringLiteral("Being converted"));
    converting.status = LibraryBook::Status::converting(0.4);
    LibraryModel shelf(
        {converting, book(QStringLiteral("Moby Dick"), true, 0.3),
         book(QStringLiteral(u"הנסיך הקטן"), false, std::nullopt, true),
         book(QStringLiteral("A title long enough to need two lines or more here"))});
    LibraryView view(&shelf, actions);
    const QImage books = render(view, "books");
    EXPECT_EQ(view.cards().size(), 4);
    EXPECT_EQ(view.countLine(), localizedString(QStringLiteral("%d books"))
                                        .replace(QStringLiteral("%d"), QStringLiteral("3")) +
                                    QStringLiteral(u" · ") +
                                    localizedString(QStringLiteral("Most recent first")));
    view.setDropTargeted(true);
    const QImage overlay = render(view, "drop-overlay");
    EXPECT_NE(books, overlay);
    view.setDropTargeted(false);
    EXPECT_EQ(render(view, "books"), books);
}

INSTANTIATE_TEST_SUITE_P(Languages, LibraryViewRender,
                         ::testing::Values(Language{AppLanguage::english, "en"},
                                           Language{AppLanguage::hebrew, "he"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryView, TheStarredFilterCanComeBackToAll) {
    LibraryModel model({book(QStringLiteral("Unstarred"))});
    LibraryView view(&model, {});
    view.chips()[1]->click();
    EXPECT_EQ(model.filter(), LibraryFilter::starred);
    ASSERT_TRUE(view.emptyState());
    view.emptyState()->actionButton()->click();
    EXPECT_EQ(model.filter(), LibraryFilter::all);
    EXPECT_EQ(view.cards().size(), 1);
}

TEST(LibraryDrop, OnlyTheFirstDocumentOfADropIsConverted) {
    const QString folder = test::scratchFolder(QStringLiteral("drop"));
    QDir().mkpath(folder + QStringLiteral("/a folder"));
    QFile(folder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/Book.PDF")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/Later.epub")).open(QIODevice::WriteOnly);
    QList<QUrl> converted;
    int alerts = 0;
    LibraryActions actions;
    actions.convertFile = [&](const QUrl& url) { converted << url; };
    LibraryModel model;
    LibraryView view(&model, actions);
    view.alertSound = [&] { ++alerts; };

    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/a folder")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/Book.PDF")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/Later.epub"))});
    ASSERT_TRUE(view.dropDelegate().validate(&drop));
    view.dropDelegate().entered();
    EXPECT_TRUE(view.isDropTargeted());
    EXPECT_TRUE(view.dropDelegate().perform(&drop));
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_EQ(converted, QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/Book.PDF"))});
    EXPECT_EQ(alerts, 0);

    QMimeData unsupported;
    unsupported.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt"))});
    EXPECT_TRUE(view.dropDelegate().perform(&unsupported));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(converted.size(), 1);

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    EXPECT_FALSE(view.dropDelegate().validate(&text));
    EXPECT_FALSE(view.dropDelegate().perform(&text));
}

TEST(LibraryBookCard, CornerButtonsFollowTheBook) {
    LibraryBook starred = book(QStringLiteral("Starred"), true, 0.005, true);
    LibraryBookCard card(starred, {});
    card.resize(180, card.heightForWidth(180));
    ASSERT_EQ(card.cornerButtons().size(), 3);  // trash, folder, star
    EXPECT_EQ(card.cornerButtons()[2]->symbol(), QStringLiteral("star.fill"));
    EXPECT_EQ(card.cornerButtons()[0]->shownOpacity(), 0.0);  // at rest only the star shows
    EXPECT_EQ(card.cornerButtons()[2]->shownOpacity(), 1.0);
    card.setRevealedBook(starred.id);
    EXPECT_EQ(card.cornerButtons()[0]->shownOpacity(), 1.0);
    EXPECT_TRUE(card.accessibilityValue().contains(QStringLiteral("1")));
    EXPECT_EQ(card.menuItems().size(), 4);

    LibraryBook converting = book(QStringLiteral("Converting"));
    converting.status = LibraryBook::Status::converting(0);
    LibraryBookCard busy(converting, {});
    busy.setRevealedBook(converting.id);
    EXPECT_TRUE(busy.cornerButtons().isEmpty());
    EXPECT_TRUE(busy.menuItems().isEmpty());
    EXPECT_FALSE(busy.coverButton()->isEnabled());
    EXPECT_FALSE(busy.showsActions());
}

TEST(LibraryProgressBar, FillsFromWhereTheLanguageReadsFrom) {
    const test::FillSpans spans = test::fillSpans(
        [] {
            LibraryProgressBar bar(0.25);
            bar.resize(200, 4);
            return test::render(&bar);
        },
        zrcolor::color(ZRColor::link));
    EXPECT_NEAR(spans.english.first, 0, 0.02);
    EXPECT_NEAR(spans.english.second, 0.25, 0.02);
    EXPECT_NEAR(spans.hebrew.first, 0.75, 0.02);
    EXPECT_NEAR(spans.hebrew.second, 1, 0.02);
}

}  // namespace
}  // namespace zeto
