// The home screen drawn offscreen from the 41-entry fixture, in Hebrew and English, light and
// dark (PNGs under the build folder's "renders/home"), with what each render must show.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextDirection.h"
#include "history/HistoryFixture.h"
#include "history/HomeContinueListeningView.h"
#include "history/HomeHistoryView.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/HomeView.h"
#include "history/HomeWeekView.h"
#include "history/ReadingHistoryStore.h"
#include "platform/defaults/fake/MemoryDefaults.h"

namespace zeto {
namespace {

// The interface in one language for a scope.
class InterfaceLanguage {
public:
    // The language in force is read in the initializer list, before the body overwrites the shared
    // one, so the scope gives back what it found.
    explicit InterfaceLanguage(AppLanguage language) : previous_(Localization::shared().language) {
        Localization::shared().language = language;
        QGuiApplication::setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    }
    // Only the language is remembered. The layout direction goes to left-to-right, whatever it was
    // when the scope began.
    ~InterfaceLanguage() {
        Localization::shared().language = previous_;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    AppLanguage previous_;
};

// A window-coloured host as wide as asked and as tall as the page wants.
class Host : public QWidget {
public:
    // The layout makes the content a child of the host, which then deletes it, so callers pass a
    // view made with new and don't delete it. The attribute has to be set before show(): the host
    // then counts as visible and its layout works, yet no window appears on the screen.
    Host(QWidget* content, int width) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(width, 400);
        show();
        fit();
    }
    // Keeps the width and takes the height from the content. The first activate() brings pending
    // layout changes in before the height is asked for, and the second places the children at the
    // new size. A layout without height-for-width answers -1, and then the size hint's height is
    // used.
    void fit() {
        layout()->activate();
        const int h = layout()->heightForWidth(width());
        resize(width(), h > 0 ? h : sizeHint().height());
        layout()->activate();
    }
    // The image has two pixels a point: a host 1000 wide gives 2000 pixels, while painting still
    // counts in points. It is filled first because a new QImage's memory is uninitialized. The
    // base class has to be named in the call, since this method hides QWidget::render.
    QImage render() {
        fit();
        QImage image(size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QWidget::render(&image);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
    }
};

// A failed ASSERT returns from this function only, so the calling test is marked as failed but
// goes on to its own checks.
void save(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(ZETO_BINARY_DIR) + QStringLiteral("/renders/home");
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// Everything the home screen observes, filled from the fixtures.
struct Page {
    // The clock stays first: members are made in this order, and the store's initializer below
    // reads the system time zone, which must be Jerusalem by then.
    test::JerusalemClock clock;
    MemoryDefaults defaults;
    SettingsStore settings{defaults};
    ReadingHistoryStore store{std::nullopt, QTimeZone::systemTimeZone(), 0.5};
    HomeModel model{test::historyReferenceDate()};
    HomeRecentBooks recent;
    explicit Page(bool withEntries = true, bool withBooks = true) {
        if (withEntries) {
            // The fixture is newest first, so it is walked from its end and the store receives the
            // reads in the order they happened.
            QList<ReadingHistoryEntry> entries = test::historyFixture();
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) store.record(*it, true);
        }
        if (withBooks)
            recent.setBooks(test::bookFixture());
    }
    // The view comes without a parent, and the Host it is put in takes it over. The page must
    // outlive that host, so each test declares the page first.
    HomeView* view() {
        return new HomeView(model, settings, store, recent, &test::fixtureHotkeyText);
    }
};

// Pixels that differ from the canvas colour in a band of rows: something was drawn there.
int inkedPixels(const QImage& image, const QRect& band) {
    const QColor canvas = zrcolor::color(ZRColor::canvas);
    int n = 0;
    // Every second row and column is looked at, a quarter of the pixels, so a count of 100 stands
    // for about 400 drawn ones. A band reaching past the right or bottom edge is cut off there.
    for (int y = band.top(); y <= band.bottom() && y < image.height(); y += 2)
        for (int x = band.left(); x <= band.right() && x < image.width(); x += 2)
            if (QColor(image.pixel(x, y)).rgb() != canvas.rgb())
                ++n;
    return n;
}

struct RenderCase {
    AppLanguage language;
    ZRColorVariant variant;
    const char* name;
};

// The parameterized cases run under the instantiation's prefix,
// LanguagesAndAppearances/HomeRender, which lets the plain tests below use the same suite name.
class HomeRender : public ::testing::TestWithParam<RenderCase> {};

// Language and appearance are set before the view is made, so it is built with them from the
// start. Declared first, they are also restored last, after the host and page are gone.
TEST_P(HomeRender, FixturePageShowsEverySection) {
    const RenderCase& row = GetParam();
    InterfaceLanguage language(row.language);
    ScopedAppearance appearance(row.variant);
    Page page;
    HomeView* view = page.view();
    Host host(view, 1000);
    const QImage image = host.render();
    save(image, QString::fromLatin1(row.name));

    // The page is a column of at most 760 pt on the leading side.
    const QRect column = view->greeting()->parentWidget()->parentWidget()->geometry();
    EXPECT_LE(column.width(), HomeView::kMaximumWidth);
    // The column is narrower than the 1000 pt window, so the side it touches shows the direction.
    // QRect::right() is the last column inside the rectangle, hence the width less one.
    if (row.language == AppLanguage::hebrew)
        EXPECT_EQ(column.right(), view->width() - 1);
    else
        EXPECT_EQ(column.left(), 0);
    // The fixture's moment is 17:13 in Jerusalem, within the evening greeting's hours.
    EXPECT_EQ(view->greeting()->text(),
              withDirectionMark(localizedString(QStringLiteral("Good evening"))));
    ASSERT_TRUE(view->continueListening());
    // Of the five books in the fixture, the finished one and the converting one get no tile.
    EXPECT_EQ(view->continueListening()->tiles().size(), 3);
    ASSERT_TRUE(view->week());
    // The first page holds 40 of the 41 entries, and the one left over is what brings the Show
    // More button.
    ASSERT_EQ(view->history()->rows().size(), 40);
    ASSERT_TRUE(view->history()->showMoreButton());
    // Scaling the image down to the host's size makes one pixel a point again, so the band can be
    // given in widget coordinates: 100 rows, ending 20 above the bottom.
    EXPECT_GT(
        inkedPixels(image.scaled(host.size()), QRect(0, host.height() - 120, host.width(), 100)),
        100)
        << "the history's end is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndAppearances, HomeRender,
    ::testing::Values(RenderCase{AppLanguage::hebrew, ZRColorVariant::light, "home-he-light"},
                      RenderCase{AppLanguage::hebrew, ZRColorVariant::dark, "home-he-dark"},
                      RenderCase{AppLanguage::english, ZRColorVariant::light, "home-en-light"},
                      RenderCase{AppLanguage::english, ZRColorVariant::dark, "home-en-dark"}),
    [](const auto& info) {
        // Test names may not hold hyphens, so "home-he-light" becomes "homehelight" here while the
        // picture's file name keeps them.
        QString name = QString::fromLatin1(info.param.name);
        return name.remove(QLatin1Char('-')).toStdString();
    });

// The window is 360 wide, but the page's margins leave the cards less than the 312 that two
// columns need.
TEST(HomeRender, NarrowWindowStacksTheCardsAndTheWeek) {
    InterfaceLanguage language(AppLanguage::english);
    Page page;
    HomeView* view = page.view();
    Host host(view, 360);
    save(host.render(), QStringLiteral("home-en-narrow"));
    const auto cards = view->quickActions()->cards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0]->x(), cards[1]->x());  // one column under 312 pt
    EXPECT_GT(cards[1]->y(), cards[0]->y());
    EXPECT_FALSE(view->week()->card()->isSideBySide());
}

// Each block makes its own page and host and drops them before the next. The setting is changed
// before the view exists, so these pictures show a page built in that state, not one switched
// while open.
TEST(HomeRender, EmptyAndSwitchedOffHistories) {
    for (AppLanguage lang : {AppLanguage::hebrew, AppLanguage::english}) {
        InterfaceLanguage language(lang);
        const QString suffix =
            lang == AppLanguage::hebrew ? QStringLiteral("he") : QStringLiteral("en");
        {
            Page page(false, false);
            HomeView* view = page.view();
            Host host(view, 800);
            save(host.render(), QStringLiteral("home-empty-") + suffix);
            EXPECT_FALSE(view->continueListening());
            EXPECT_FALSE(view->week());
        }
        {
            Page page(false, false);
            page.settings.update([](AppSettings& s) { s.readingHistoryEnabled = false; });
            HomeView* view = page.view();
            Host host(view, 800);
            save(host.render(), QStringLiteral("home-empty-off-") + suffix);
            EXPECT_TRUE(view->history()->rows().isEmpty());
        }
        {
            // Switching history off doesn't hide entries already kept: the first 40 are still
            // listed.
            Page page(true, false);
            page.settings.update([](AppSettings& s) { s.readingHistoryEnabled = false; });
            HomeView* view = page.view();
            Host host(view, 800);
            save(host.render(), QStringLiteral("home-history-off-") + suffix);
            EXPECT_EQ(view->history()->rows().size(), 40);
        }
    }
}

TEST(HomeRender, ShowMoreDrawsTheOlderYear) {
    for (auto variant : {ZRColorVariant::light, ZRColorVariant::dark}) {
        InterfaceLanguage language(AppLanguage::hebrew);
        ScopedAppearance appearance(variant);
        Page page;
        // The list stands alone here, without the page around it. It is extended before it goes
        // into the host, so the host's first measuring already covers the added row.
        auto* list = new HomeHistoryView(page.store.entries(), page.model.now(), true, {});
        list->showMore();
        Host host(list, 700);
        save(host.render(), QStringLiteral("history-all-he-") + (variant == ZRColorVariant::light
                                                                     ? QStringLiteral("light")
                                                                     : QStringLiteral("dark")));
        // One step raises the limit from 40 to 80, past the 41 entries, so nothing is left for the
        // button to show.
        EXPECT_EQ(list->rows().size(), 41);
        EXPECT_FALSE(list->showMoreButton());
    }
}

}  // namespace
}  // namespace zeto
