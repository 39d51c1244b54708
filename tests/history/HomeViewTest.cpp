// What the home screen shows and what its clicks do, over fakes of everything it observes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRProgressBar.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "history/HistoryFixture.h"
#include "history/HomeAdaptiveGrid.h"
#include "history/HomeContinueListeningView.h"
#include "history/HomeFormatting.h"
#include "history/HomeHistoryView.h"
#include "history/HomeModel.h"
#include "history/HomeSectionHeader.h"
#include "history/HomeView.h"
#include "history/HomeWeekView.h"
#include "history/ReadingHistoryStore.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "support/InterfaceLanguage.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// Tests may switch the language halfway without putting it back, since TearDown sets Hebrew
// however they end.
class English : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().language = AppLanguage::english; }
    void TearDown() override { Localization::shared().language = AppLanguage::hebrew; }
    // A base class's members are made before those of the classes derived from it, so a store
    // declared in a derived fixture already finds Jerusalem as the system time zone.
    test::JerusalemClock clock;
};

// Names its zone outright, so the moment is the same whatever TZ says.
QDateTime jerusalem(const QDate& date, int hour, int minute) {
    return QDateTime(date, QTime(hour, minute), QTimeZone("Asia/Jerusalem"));
}

using HomeFormatting = English;

// The cases are minutes since midnight, taken from both sides of each change: 4 * 60 + 59 is 299,
// the last minute of the night, and 300 is 5:00, the first of the morning.
TEST_F(HomeFormatting, GreetingFollowsTheHour) {
    const std::pair<int, const char*> cases[] = {
        {0, "Good night"},           {4 * 60 + 59, "Good night"},
        {5 * 60, "Good morning"},    {11 * 60 + 59, "Good morning"},
        {12 * 60, "Good afternoon"}, {16 * 60 + 59, "Good afternoon"},
        {17 * 60, "Good evening"},   {21 * 60 + 59, "Good evening"},
        {22 * 60, "Good night"}};
    const QTimeZone zone("Asia/Jerusalem");
    for (const auto& [minutes, expected] : cases)
        EXPECT_EQ(homeGreeting(jerusalem(QDate(2026, 9, 21), minutes / 60, minutes % 60), zone),
                  QString::fromLatin1(expected))
            << minutes;
}

TEST_F(HomeFormatting, DurationsRoundToMinutesAndChooseUnitsFirst) {
    // The units are chosen from the unrounded seconds and the minutes are rounded after that. 3570
    // s is under an hour, so its 59.5 minutes become "60m" and not "1h", while 3630 s is over one,
    // so its 60.5 minutes round to 61 and read "1h 1m".
    const std::tuple<double, const char*, const char*> cases[] = {
        {0, "0m", "0 minutes"},
        {29, "0m", "0 minutes"},
        {30, "1m", "1 minute"},
        {89, "1m", "1 minute"},
        {90, "2m", "2 minutes"},
        {3570, "60m", "60 minutes"},
        {3600, "1h", "1 hour"},
        {3630, "1h 1m", "1 hour, 1 minute"},
        {5430, "1h 31m", "1 hour, 31 minutes"},
    };
    for (const auto& [seconds, abbreviated, full] : cases) {
        EXPECT_EQ(listeningDurationText(seconds, DurationUnitsStyle::abbreviated),
                  QString::fromLatin1(abbreviated))
            << seconds;
        EXPECT_EQ(listeningDurationText(seconds, DurationUnitsStyle::full),
                  QString::fromLatin1(full))
            << seconds;
    }
    // A history row uses the abbreviated form with the same rounding: 90 s is 1.5 minutes, which
    // goes up to 2.
    EXPECT_EQ(historyDurationText(90), QStringLiteral("2m"));
    EXPECT_EQ(formattedCount(12345), QStringLiteral("12,345"));
}

// The spoken This-week sentence says these: "one" only stands alone, the conjunction is attached
// to a word and joined to a number by a no-break hyphen, never by a maqaf.
TEST_F(HomeFormatting, HebrewDurationsJoinAsHebrewIsWritten) {
    Localization::shared().language = AppLanguage::hebrew;
    // The cases cover one, two and more of each unit, alone and joined. 4800 s is an hour and 20
    // minutes, where the conjunction meets a digit and needs the hyphen U+2011. In 3720 s the
    // minutes are a word, so it attaches directly.
    const std::pair<double, const char16_t*> cases[] = {
        {60, u"דקה אחת"},
        {120, u"שתי דקות"},
        {1200, u"20 דקות"},
        {3600, u"שעה אחת"},
        {3660, u"שעה ודקה"},
        {3720, u"שעה ושתי דקות"},
        {4800, u"שעה ו\u201120 דקות"},
        {7260, u"שעתיים ודקה"},
        {10860, u"3 שעות ודקה"},
        {10800, u"3 שעות"},
    };
    for (const auto& [seconds, expected] : cases) {
        const QString text = listeningDurationText(seconds, DurationUnitsStyle::full);
        EXPECT_EQ(text, QString::fromUtf16(expected)) << seconds;
        EXPECT_FALSE(text.contains(QChar(0x05BE))) << seconds;
    }
    // The abbreviated form sets the two units side by side, with no conjunction and so no hyphen.
    EXPECT_EQ(listeningDurationText(4800, DurationUnitsStyle::abbreviated),
              QString::fromUtf16(u"1 שע׳ 20 דק׳"));
}

TEST_F(HomeFormatting, DayHeadingsByCalendarDay) {
    // The year appears only when it differs from the current one: March 5 of the same year goes
    // without it, while December 30 of the year before has it.
    const QDate now(2026, 9, 21);
    EXPECT_EQ(historyDayTitle(now, now), QStringLiteral("Today"));
    EXPECT_EQ(historyDayTitle(now.addDays(-1), now), QStringLiteral("Yesterday"));
    EXPECT_EQ(historyDayTitle(QDate(2026, 3, 5), now), QStringLiteral("Thursday, March 5"));
    EXPECT_EQ(historyDayTitle(QDate(2025, 12, 30), now),
              QStringLiteral("Tuesday, December 30, 2025"));
    Localization::shared().language = AppLanguage::hebrew;
    EXPECT_EQ(historyDayTitle(QDate(2026, 3, 5), now), QString::fromUtf8("יום חמישי, 5 במרץ"));
    EXPECT_EQ(historyDayTitle(now, now), QString::fromUtf8("היום"));
    // Hebrew uses the 24-hour clock. Only the start is compared, so anything that follows the time
    // is left open.
    EXPECT_TRUE(historyTimeText(jerusalem(now, 14, 5)).startsWith(QStringLiteral("14:05")));
}

TEST_F(HomeFormatting, SourceNames) {
    ReadingHistoryEntry e;
    e.kind = ReadingHistoryKind::selection;
    // A read with no app recorded is put down to ZetoReader itself.
    EXPECT_EQ(historySourceName(e), QStringLiteral("ZetoReader"));
    e.sourceAppName = QStringLiteral("Firefox");
    EXPECT_EQ(historySourceName(e), QStringLiteral("Firefox"));
    // The app name from above stays set, so this also shows that a document's title is used in
    // preference to it.
    e.kind = ReadingHistoryKind::document;
    e.documentTitle = QStringLiteral("A   title\nthat goes on for longer than forty characters");
    const QString name = historySourceName(e);
    EXPECT_TRUE(name.startsWith(QStringLiteral("A title that")));
    EXPECT_TRUE(name.endsWith(QChar(0x2026)));
    // At most 40 characters of the title and the ellipsis. The run of spaces and the line break in
    // it have each become one space.
    EXPECT_LE(name.size(), 41);
    // An identifier that could name a path is never looked up.
    EXPECT_TRUE(historyAppIcon(QStringLiteral("../../etc/passwd")).isNull());
    EXPECT_TRUE(historyAppIcon(std::nullopt).isNull());
}

using HomeWeek = English;

TEST_F(HomeWeek, TheCardShowsWhenTheWeekHasSomething) {
    ReadingWeekSummary week;
    // Half a second is too little to count as listening. It stays set while words and pages are
    // tried, so each of those is shown to be enough by itself.
    week.seconds = 0.5;
    EXPECT_FALSE(HomeWeekView::hasActivity(week));
    week.words = 1;
    EXPECT_TRUE(HomeWeekView::hasActivity(week));
    week.words = 0;
    week.pages = 1;
    EXPECT_TRUE(HomeWeekView::hasActivity(week));
    week.pages = 0;
    week.seconds = 1;
    EXPECT_TRUE(HomeWeekView::hasActivity(week));

    ReadingWeekSummary spoken;
    spoken.seconds = 3600;
    spoken.words = 1;
    spoken.pages = 1;
    // A count of one is written as a word with a singular noun, while zero and larger counts are
    // digits with a plural, grouped by thousands.
    EXPECT_EQ(HomeWeekView::accessibilitySentence(spoken),
              QStringLiteral(
                  "This week you listened for 1 hour, heard one word and recognized one page."));
    spoken.words = 0;
    spoken.pages = 12345;
    EXPECT_EQ(HomeWeekView::accessibilitySentence(spoken),
              QStringLiteral(
                  "This week you listened for 1 hour, heard 0 words and recognized 12,345 pages."));
}

TEST_F(HomeWeek, BarsScaleAgainstTheLongestDayAndMarkTodayByDate) {
    const QDate monday(2026, 9, 21);
    // Seven values end on Monday: index 6 is the day itself and index 0 is six days earlier.
    auto week = [&](QList<double> seconds) {
        QList<ReadingWeekSummary::Day> days;
        for (int i = 0; i < seconds.size(); ++i)
            days.append({monday.addDays(i - 6).startOfDay(), seconds[i]});
        return days;
    };
    // The longest day, 3600 s, gets the full height of 44, so 1800 s gets 22. One second would
    // come to about 0.01 and is raised to 8 to stay visible. Days under a second, the 0.5 among
    // them, are unfilled stubs of 4.
    const auto bars =
        HomeWeekSparkline::bars(week({0, 1, 1800, 3600, 0.5, 0, 10}), jerusalem(monday, 15, 0));
    ASSERT_EQ(bars.size(), 7);
    EXPECT_EQ(bars[0].height, 4);
    EXPECT_FALSE(bars[0].isFilled);
    EXPECT_EQ(bars[1].height, 8);
    EXPECT_EQ(bars[2].height, 22);
    EXPECT_EQ(bars[3].height, 44);
    EXPECT_FALSE(bars[4].isFilled);
    EXPECT_TRUE(bars[6].isToday);
    // Today's bar is found by its date, and exactly one may carry the mark.
    EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](auto& b) { return b.isToday; }), 1);

    // When no day reaches a second there is nothing to scale against: 0.8 is the longest day here,
    // yet it stays a stub and isn't drawn at full height.
    for (const auto& bar :
         HomeWeekSparkline::bars(week({0.8, 0.2, 0, 0, 0, 0, 0.8}), jerusalem(monday, 15, 0))) {
        EXPECT_EQ(bar.height, 4);
        EXPECT_FALSE(bar.isFilled);
    }
    // Asked a month later, the same week holds no bar for today. Being last in the row is not
    // enough.
    const auto elsewhere =
        HomeWeekSparkline::bars(week({1, 1, 1, 1, 1, 1, 1}), jerusalem(monday.addDays(30), 15, 0));
    EXPECT_TRUE(
        std::none_of(elsewhere.begin(), elsewhere.end(), [](auto& b) { return b.isToday; }));
}

using HomeBooks = English;

TEST_F(HomeBooks, OnlyOpenableUnfinishedReadyBooksThreeAtMost) {
    QList<HomeBook> books = test::bookFixture();
    // The books keep the order they were given in; the third and fourth are passed over.
    QList<QUuid> expected{books[0].id, books[1].id, books[4].id};
    QList<QUuid> got;
    for (const auto& b : HomeRecentBooks::continueListening(books)) got.append(b.id);
    EXPECT_EQ(got, expected);  // finished and converting left out
    // With the first book not openable and two more copies of the second added, four candidates
    // remain and the list is cut to three. Copies aren't merged, or only two would be left.
    books[0].isOpenable = false;
    books.append(books[1]);
    books.append(books[1]);
    EXPECT_EQ(HomeRecentBooks::continueListening(books).size(), 3);
    EXPECT_EQ(HomeRecentBooks::continueListening({}).size(), 0);
}

TEST_F(HomeBooks, TileSpeaksItsProgress) {
    HomeBook book = test::bookFixture()[0];
    // No progress and exactly 0 are both left unspoken. Anything above 0 is spoken as a rounded
    // percentage, even where that gives 0%: 0.004 is 0.4%, read as 0, and 0.995 is 99.5%, read as
    // 100.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "EPUB · 12 chapters"},
        {0.0, "EPUB · 12 chapters"},
        {0.004, "EPUB · 12 chapters, 0% listened"},
        {0.995, "EPUB · 12 chapters, 100% listened"},
    };
    for (const auto& [progress, value] : cases) {
        book.progress = progress;
        EXPECT_EQ(HomeBookTile::accessibilityValue(book), QString::fromUtf8(value));
    }
    HomeBookTile tile(book, {});
    EXPECT_EQ(tile.composedDescription().hint, QStringLiteral("Plays the audiobook"));
    // The hint depends on whether there is an audiobook to play. Without one the tile reads the
    // document aloud.
    book.hasAudiobook = false;
    EXPECT_EQ(HomeBookTile(book, {}).composedDescription().hint,
              QStringLiteral("Reads the document aloud"));
}

TEST_F(HomeBooks, TileShowsTheLibrarysProgressBar) {
    HomeBook book = test::bookFixture()[0];
    // A progress of 0 that is present draws the bar, although the spoken value above leaves it
    // out.
    book.progress = 0.0;
    HomeBookTile started(book, {});
    const QList<ZRProgressBar*> bars = started.findChildren<ZRProgressBar*>();
    ASSERT_EQ(bars.size(), 1) << "the library's bar, with its dot for a present 0";
    EXPECT_EQ(bars[0]->fraction(), 0.0);
    // Only an absent progress takes the bar away, so the optional must not be flattened to 0 on
    // its way to the tile.
    book.progress.reset();
    EXPECT_TRUE(HomeBookTile(book, {}).findChildren<ZRProgressBar*>().isEmpty());
}

TEST(HomeCards, TintByStateAndGridColumns) {
    // Pressing outweighs hovering, so the two together give 0.08 and not a sum. Being disabled
    // removes the hover tint but leaves the pressed one.
    EXPECT_EQ(HomeCardButton::tintOpacity({.isHovered = true, .isPressed = true}), 0.08);
    EXPECT_EQ(HomeCardButton::tintOpacity({.isHovered = true}), 0.04);
    EXPECT_EQ(HomeCardButton::tintOpacity({.isPressed = true, .isEnabled = false}), 0.08);
    EXPECT_EQ(HomeCardButton::tintOpacity({.isHovered = true, .isEnabled = false}), 0.0);
    EXPECT_EQ(HomeCardButton::tintOpacity({}), 0.0);
    // Columns are at least 150 wide with gaps of 12, so n columns need 150n + 12(n - 1): 312 for
    // two, 636 for four and 798 for five. A width of 696 therefore holds four.
    HomeAdaptiveGrid grid(150, 12);
    EXPECT_EQ(grid.columnCount(311), 1);
    EXPECT_EQ(grid.columnCount(312), 2);
    EXPECT_EQ(grid.columnCount(696), 4);

    // The header shows a button only when it has both a title for it and something to call. Either
    // one alone gives none.
    HomeSectionHeader noAction(QStringLiteral("Title"), QStringLiteral("Go"));
    EXPECT_FALSE(noAction.actionButton());
    HomeSectionHeader noTitle(QStringLiteral("Title"), std::nullopt, [] {});
    EXPECT_FALSE(noTitle.actionButton());
}

// The home screen over a store, settings and books of its own, every action recorded.
struct Home : English {
    // The order matters: settings is built on defaults, and the view at the end observes
    // everything above it.
    MemoryDefaults defaults;
    SettingsStore settings{defaults};
    ReadingHistoryStore store{std::nullopt, QTimeZone::systemTimeZone(), 0.5};
    HomeModel model{test::historyReferenceDate()};
    HomeRecentBooks recent;
    QList<QString> calls;
    // Declared last, so it is destroyed first, while the model, store, settings and books it
    // observes still exist.
    std::unique_ptr<HomeView> view;

    // The base SetUp runs first, so English is in force before a test makes the view.
    void SetUp() override {
        English::SetUp();
        HomeActions a;
        a.perform = [this](HomeQuickAction q) {
            calls << QStringLiteral("perform %1").arg(int(q));
        };
        a.openBook = [this](const QUuid&) { calls << QStringLiteral("openBook"); };
        a.showLibrary = [this] { calls << QStringLiteral("showLibrary"); };
        a.reread = [this](const ReadingHistoryEntry& e) {
            calls << QStringLiteral("reread ") + e.snippet;
        };
        // This action also changes the store, so the list answers a deletion as it would in use.
        // The others only leave their trace in calls.
        a.deleteEntry = [this](const QUuid& id) {
            calls << QStringLiteral("delete");
            store.deleteEntry(id);
        };
        a.tryIt = [this] { calls << QStringLiteral("tryIt"); };
        a.showHistorySettings = [this] { calls << QStringLiteral("settings"); };
        model.setActions(a);
    }
    // Records the newest `count` entries of the fixture, from the oldest of them to the newest. A
    // count of 0 records nothing.
    void record(int count) {
        QList<ReadingHistoryEntry> all = test::historyFixture();
        for (int i = count - 1; i >= 0; --i) store.record(all[i], true);
    }
    // Lets the replaced sections go (they leave on a later turn).
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    HomeView& make() {
        // The view stands alone, without a scroll area, and is never shown. In this setting the
        // list makes a row for each entry within its limit, which the tests that count rows rely
        // on.
        view = std::make_unique<HomeView>(model, settings, store, recent, &test::fixtureHotkeyText);
        view->resize(900, 3000);
        return *view;
    }
};

TEST_F(Home, FortyRowsThenShowMore) {
    record(40);
    HomeHistoryView* list = make().history();
    EXPECT_EQ(list->rows().size(), 40);
    EXPECT_FALSE(list->showMoreButton());

    record(0);
    // The 41st entry is older than the rest, so it falls past the limit: the rows stay as they are
    // and only the button comes.
    store.record(test::historyFixture()[40], true);
    EXPECT_EQ(list->rows().size(), 40);
    ASSERT_TRUE(list->showMoreButton());
    list->showMoreButton()->click();
    EXPECT_EQ(list->rows().size(), 41);
    EXPECT_FALSE(list->showMoreButton());
    // The limit grows by a whole page of 40, even though a single entry was waiting.
    EXPECT_EQ(list->limit(), 80);
}

// A read recorded or deleted changes its own row: the others stay the rows they were (making a
// row lays its snippet out at every word boundary), each showing and acting on its own entry in
// the list's order; in another interface language every row is made again.
TEST_F(Home, ARecordedOrDeletedReadLeavesTheOtherRowsAsTheyWere) {
    // Entry 0 is held back to arrive later as the newest read, and entry 11 as one older than
    // everything recorded so far.
    const QList<ReadingHistoryEntry> all = test::historyFixture();
    for (int i = 10; i >= 1; --i) store.record(all[i], true);
    HomeHistoryView* list = make().history();
    // Compares ids one by one with the store's first entries up to the limit, so a missing, extra
    // or misplaced row makes it false.
    const auto inStoreOrder = [&] {
        QList<QUuid> shown, stored;
        for (HomeHistoryRow* row : list->rows()) shown << row->entry().id;
        for (const ReadingHistoryEntry& e : store.entries().mid(0, list->limit())) stored << e.id;
        return shown == stored;
    };
    // The pointers are guarded because a replaced row is deleted: its entry then turns null, and a
    // new row that happens to get the same address can't pass for it.
    QHash<QUuid, QPointer<HomeHistoryRow>> made;
    const auto remember = [&] {
        made.clear();
        for (HomeHistoryRow* row : list->rows()) made.insert(row->entry().id, row);
    };
    // Counts the rows that are the very widgets remembered for their entry. An entry that wasn't
    // remembered gives a null pointer, which equals no row.
    const auto kept = [&] {
        int count = 0;
        for (HomeHistoryRow* row : list->rows()) count += made.value(row->entry().id) == row;
        return count;
    };
    remember();
    ASSERT_EQ(made.size(), 10);

    store.record(all[0], true);
    settle();
    EXPECT_TRUE(inStoreOrder());
    EXPECT_EQ(list->rows().size(), 11);
    EXPECT_EQ(kept(), 10) << "the rows already shown were made again";

    remember();
    const QUuid gone = list->rows()[4]->entry().id;
    model.actions().deleteEntry(gone);
    settle();
    EXPECT_TRUE(inStoreOrder());
    EXPECT_EQ(list->rows().size(), 10);
    // Ten rows are left and one may be made again. The deleted row was the last of today's five,
    // so the row above it becomes the last of its day, which changes its separator.
    EXPECT_GE(kept(), 9);

    // This row was seventh before the deletion counted from 0 and has moved up to sixth, without
    // being made again. Its click must still read its own entry, not the one now in its old place.
    HomeHistoryRow* again = list->rows()[6];
    ASSERT_EQ(made.value(again->entry().id), again);
    calls.clear();
    again->click();
    EXPECT_EQ(calls, QList<QString>{QStringLiteral("reread ") + again->entry().snippet});

    remember();
    // The language changes first, and the read recorded next makes the list update. None of the
    // remembered rows may survive that update.
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    store.record(all[11], true);
    settle();
    EXPECT_TRUE(inStoreOrder());
    EXPECT_EQ(kept(), 0) << "a row kept the words of the language before";
}

// A long history in a page scroll area: rows are made only in and near the view, every row is
// still laid out, and scrolling makes the rows it brings in, in the list's order.
struct LongHome : Home {
    // A derived class's members are destroyed before its base's, so the window takes the view down
    // while the model and store still exist.
    QWidget window;
    QScrollArea* scroll = nullptr;
    HomeHistoryView* list = nullptr;
    QList<ReadingHistoryEntry> entries;

    void SetUp() override {
        Home::SetUp();
        // The 41 kinds of entry are repeated to fill 200. At 1500 s, or 25 minutes, apart they
        // reach back about three and a half days, so the list has several day headings.
        const QList<ReadingHistoryEntry> kinds = test::historyFixture();
        for (int i = 0; i < 200; ++i) {
            ReadingHistoryEntry e = kinds[i % kinds.size()];
            // The repeats need ids of their own, since entries are found and told apart by id.
            e.id = QUuid::createUuid();
            e.startedAt = test::historyReferenceDate().addSecs(-qint64(i) * 1500);
            entries.append(e);
        }
        for (qsizetype i = entries.size() - 1; i >= 0; --i) store.record(entries[i], true);
        // Read back from the store, so that the comparisons below use its entries and its order.
        entries = store.entries();
    }
    void show(int height) {
        window.resize(900, height);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // The view starts out in the fixture's pointer but is released to the scroll area, which
        // the window's layout owns in turn. The list is fetched before that, because the pointer
        // is empty afterwards.
        view = std::make_unique<HomeView>(model, settings, store, recent, &test::fixtureHotkeyText);
        list = view->history();
        scroll = new QScrollArea();
        scroll->setWidgetResizable(true);
        scroll->setWidget(view.release());
        column->addWidget(scroll);
        window.show();
        QApplication::processEvents();
    }
    // Each row made is an entry's, in the store's order, within half a screen of the view.
    void expectRowsInView() {
        const QList<HomeHistoryRow*> rows = list->rows();
        ASSERT_FALSE(rows.isEmpty());
        // Starting at -1 and demanding a larger index each time catches three things at once: rows
        // out of order, an entry shown twice, and an entry the store doesn't have, for which
        // indexOf gives -1.
        qsizetype last = -1;
        for (HomeHistoryRow* row : rows) {
            const qsizetype at = entries.indexOf(row->entry());
            EXPECT_GT(at, last) << "out of order";
            last = at;
            // The position is taken relative to the viewport, so it already includes how far the
            // page is scrolled.
            const int top = row->mapTo(scroll->viewport(), QPoint(0, 0)).y();
            // Half the viewport's height, but never under 200: a viewport 700 tall allows 350
            // above and below, one 300 tall still allows 200.
            const int margin = std::max(scroll->viewport()->height() / 2, 200);
            EXPECT_GE(top + row->height(), -margin);
            EXPECT_LE(top, scroll->viewport()->height() + margin);
        }
    }
};

TEST_F(LongHome, OnlyTheRowsInAndNearTheViewAreMade) {
    show(700);
    // Four steps of 40 on top of the first 40 reach all 200 entries.
    for (int i = 0; i < 4; ++i) list->showMore();
    QApplication::processEvents();
    EXPECT_EQ(list->shownCount(), 200);
    EXPECT_LT(list->rows().size(), 40) << "rows out of the view were made";
    expectRowsInView();
    EXPECT_EQ(list->rows().first()->entry().id, entries.first().id);

    // The whole list is laid out: the page grows to hold every row and scrolls to the last one,
    // which is made then.
    ASSERT_TRUE(test::waitUntil([&] { return list->height() > 40 * 200; }, 5000))
        << "the rows not made take no room: " << list->height();
    // The maximum is read only after the height has settled. Taken earlier, it could stop short of
    // the last row.
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_LT(list->rows().size(), 40);
    expectRowsInView();
    EXPECT_EQ(list->rows().last()->entry().id, entries[199].id);

    // A read recorded at the top while scrolled down: still only the rows in view.
    ReadingHistoryEntry next = test::historyFixture()[0];
    // A new id and a start one minute after the newest entry make this a separate read that
    // belongs at the top.
    next.id = QUuid::createUuid();
    next.startedAt = entries.first().startedAt.addSecs(60);
    store.record(next, true);
    QApplication::processEvents();
    entries = store.entries();
    // The limit is still 200, so the new read comes in and the oldest one shown drops out.
    EXPECT_EQ(list->shownCount(), 200);
    expectRowsInView();
    bar->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(list->rows().first()->entry().id, next.id);
    expectRowsInView();
}

// Show More adds its rows under the list: the days, their cards, the rows and the section's
// header shown before stay the widgets they were.
TEST_F(Home, ShowMoreAddsRowsAndLeavesTheRestAsItWas) {
    record(41);
    HomeHistoryView* list = make().history();
    const QList<HomeHistoryRow*> before = list->rows();
    ASSERT_EQ(before.size(), 40);
    // Rows and their parents, the day cards, are stored in pairs: row i is at 2i and its card at
    // 2i + 1. The section header follows as the last element.
    QList<QPointer<QWidget>> kept;
    for (HomeHistoryRow* row : before) kept << row << row->parentWidget();
    kept << list->findChild<HomeSectionHeader*>();
    ASSERT_TRUE(list->showMoreButton());
    list->showMoreButton()->click();
    // Pending deletions are carried out first. Without this, a widget already given up would still
    // look alive to the guarded pointers.
    settle();
    const QList<HomeHistoryRow*> after = list->rows();
    ASSERT_EQ(after.size(), 41);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(after[i], before[i]) << "row " << i << " was made again";
        EXPECT_EQ(after[i]->parentWidget(), kept[2 * i + 1])
            << "row " << i << " moved to a new day";
    }
    for (const QPointer<QWidget>& widget : kept) EXPECT_TRUE(widget) << "a widget shown went";
    // A header made anew beside the old one would leave that pointer valid, so the count is
    // checked as well.
    EXPECT_EQ(list->findChildren<HomeSectionHeader*>().size(), 1);
}

// Every row is as tall as its measure says, whatever its kind, language, direction and width:
// the list places rows it has not made by their measures.
TEST_F(Home, ARowIsAsTallAsItsMeasure) {
    QList<ReadingHistoryEntry> all = test::historyFixture();
    ReadingHistoryEntry document = all.first();
    // With no text to read again, the preview is taken from the document's opening, whose three
    // lines make the row taller than a one-line snippet would.
    document.kind = ReadingHistoryKind::document;
    document.rereadText.clear();
    document.snippet = QStringLiteral(u"מדריך קצר זטו מקריא בקול. ZetoReader reads aloud.");
    document.documentOpening =
        QStringLiteral(u"מדריך קצר\nזטו מקריא בקול.\nZetoReader reads aloud.");
    document.documentTitle = QStringLiteral(u"מדריך");
    ReadingHistoryEntry longOne = all.first();
    // 4000 s is over an hour, which gives a longer duration text, and the snippet of 420
    // characters has to wrap or be cut at the narrow widths.
    longOne.kind = ReadingHistoryKind::translation;
    longOne.duration = 4000;
    longOne.snippet = longOne.rereadText =
        QString(QStringLiteral("A long line of words ")).repeated(20);
    ReadingHistoryEntry shortOne = all.first();
    shortOne.snippet = shortOne.rereadText = QStringLiteral("Hi");
    all << document << longOne << shortOne;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        test::InterfaceLanguage interface(language);
        QWidget parent;
        // One measure serves all entries and widths of a language, so a result must not depend on
        // what was measured before it. It is made again for each language.
        HomeHistoryRowMeasure measure(&parent);
        for (const ReadingHistoryEntry& entry : std::as_const(all))
            for (const bool isLast : {false, true}) {
                // The measure isn't told whether a row is the last of its day, so both kinds must
                // come out equally tall: the separator may not add height.
                HomeHistoryRow row(entry, isLast, {}, {}, &parent);
                // The row is never shown, so its style and font have to be applied by hand before
                // its height means anything.
                row.ensurePolished();
                for (const int width : {260, 420, 696, 900})
                    EXPECT_EQ(measure.height(entry, width), row.heightForWidth(width))
                        << entry.snippet.toStdString() << " at " << width << " in "
                        << int(language);
            }
    }
}

TEST_F(LongHome, TabGoesRowByRowThroughRowsNotMadeYetThenToShowMore) {
    show(500);
    ASSERT_TRUE(list->showMoreButton());
    // Keyboard focus needs an active window. Until the window is active, focusWidget() may be null
    // and the key presses would have no target.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->rows().first()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), list->rows().first());
    // The focused widget is looked up for every press, because the press before has moved the
    // focus, possibly to a row that has only just been made.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "nothing has the focus";
        QTest::keyClick(focused, key, modifiers);
    };
    // The first row already has the focus, so 39 presses visit the rest of the first page. The low
    // window holds only part of it, so Tab has to bring rows into being as it goes.
    for (int i = 1; i < HomeHistoryView::kPageSize; ++i) {
        press(Qt::Key_Tab);
        auto* row = qobject_cast<HomeHistoryRow*>(QApplication::focusWidget());
        ASSERT_TRUE(row) << "Tab " << i << " left the rows";
        EXPECT_EQ(row->entry().id, entries[i].id) << "Tab " << i;
    }
    expectRowsInView();
    // Entries remain beyond the fortieth row, but they are past the limit, so the next stop is the
    // button.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list->showMoreButton());
    // Going back from the button has to land on the last row of the page, not on the first or on
    // whichever row was made first.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    auto* row = qobject_cast<HomeHistoryRow*>(QApplication::focusWidget());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->entry().id, entries[HomeHistoryView::kPageSize - 1].id);
    // Back up to the top, row by row.
    for (int i = HomeHistoryView::kPageSize - 2; i >= 0; --i) {
        // The rows at the top may be gone after the way down, so going back has to make them
        // again, in the right order.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        row = qobject_cast<HomeHistoryRow*>(QApplication::focusWidget());
        ASSERT_TRUE(row) << "Shift+Tab " << i;
        EXPECT_EQ(row->entry().id, entries[i].id);
    }
}

TEST_F(Home, ADayStraddlingTheLimitContinuesUnderItsHeading) {
    QList<ReadingHistoryEntry> entries;
    // The 45 reads are a minute apart, from 17:13 back to 16:29 three days earlier, so they all
    // fall on one calendar day.
    for (int i = 0; i < 45; ++i) {
        ReadingHistoryEntry e = test::historyFixture()[9];
        e.id = QUuid::createUuid();
        e.startedAt = test::historyReferenceDate().addDays(-3).addSecs(-i * 60);
        entries.append(e);
    }
    // The limit counts entries and not days: at 40 the day's group holds its first 40, and at 80
    // the same single group holds all 45.
    EXPECT_EQ(HomeHistoryView::dayGroups(entries, 40).size(), 1);
    EXPECT_EQ(HomeHistoryView::dayGroups(entries, 40).first().entries.size(), 40);
    EXPECT_EQ(HomeHistoryView::dayGroups(entries, 80).first().entries.size(), 45);
    // 23:59 yesterday and 00:01 today fall under their own days.
    const QList<ReadingHistoryEntry> all = test::historyFixture();
    // The two reads are only two minutes apart, with midnight between them. Their times are
    // converted to Jerusalem before comparing, since that is where the day changes.
    const auto groups = HomeHistoryView::dayGroups(all, 40);
    EXPECT_EQ(groups[0].entries.last().startedAt.toTimeZone(QTimeZone("Asia/Jerusalem")).time(),
              QTime(0, 1));
    EXPECT_EQ(groups[1].entries.first().startedAt.toTimeZone(QTimeZone("Asia/Jerusalem")).time(),
              QTime(23, 59));
    EXPECT_EQ(historyDayTitle(groups[0].day, model.now().toLocalTime().date()),
              QStringLiteral("Today"));
    EXPECT_EQ(historyDayTitle(groups[1].day, model.now().toLocalTime().date()),
              QStringLiteral("Yesterday"));
}

// A document's preview keeps its heading and each paragraph apart, each in its own direction.
TEST_F(Home, ADocumentsPreviewKeepsItsHeadingAndParagraphsApart) {
    ReadingHistoryEntry entry = test::historyFixture().first();
    entry.kind = ReadingHistoryKind::document;
    // Emptying this text leaves the row only the document's opening and the snippet to show.
    entry.rereadText.clear();
    entry.snippet = QStringLiteral(u"מדריך קצר זטו מקריא בקול. ZetoReader reads aloud.");
    entry.documentOpening = QStringLiteral(u"מדריך קצר\nזטו מקריא בקול.\nZetoReader reads aloud.");
    HomeHistoryRow row(
        entry, true, [] {}, [] {});
    // A row that gives no usable height for the width gets 80, so that it always has some room to
    // lay its texts out in.
    row.resize(600, row.heightForWidth(600) > 0 ? row.heightForWidth(600) : 80);
    QStringList shown;
    for (const WordBoundaryText* text : row.findChildren<WordBoundaryText*>())
        shown << text->shownText();
    // The text looked for has a line break after the heading, where the snippet has a space, so a
    // preview that fell back to the snippet would not match. Exactly one label may hold it.
    EXPECT_TRUE(shown.filter(QStringLiteral(u"מדריך קצר\nזטו מקריא")).size() == 1)
        << shown.join(" | ").toStdString();
}

TEST_F(Home, RowsReadAgainCopyAndDeleteKeepingTheWeek) {
    record(41);
    HomeView& home = make();
    const QList<HomeHistoryRow*> rows = home.history()->rows();
    ASSERT_GE(rows.size(), 3);
    // Separators: every row but the last of its day.
    EXPECT_FALSE(rows[0]->isLast());
    EXPECT_TRUE(rows[4]->isLast());  // the fifth of today's five

    // A click goes through the model's reread action with the row's own entry, not with its
    // position in the list.
    rows[1]->click();
    EXPECT_EQ(calls.last(), QStringLiteral("reread ") + rows[1]->entry().snippet);

    // Copying takes the full text kept for reading again. A document keeps none, so further down
    // its snippet is copied instead.
    rows[0]->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), rows[0]->entry().rereadText);
    HomeHistoryRow* document = rows[2];
    ASSERT_EQ(document->entry().kind, ReadingHistoryKind::document);
    document->copyText();
    EXPECT_EQ(QApplication::clipboard()->text(), document->entry().snippet);
    EXPECT_EQ(document->composedDescription().hint,
              QStringLiteral("Opens the document where you left off"));
    EXPECT_EQ(rows[1]->composedDescription().hint, QStringLiteral("Reads it again"));
    EXPECT_TRUE(rows[1]->composedDescription().value.contains(QStringLiteral("Translated")));
    // Assistive technologies get the snippet as the name and the source, time and duration as the
    // value. Copy and delete are offered as actions too, so they can be reached without opening
    // the menu.
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(rows[0]);
    ASSERT_TRUE(row && row->actionInterface());
    EXPECT_EQ(row->text(QAccessible::Name), rows[0]->entry().snippet);
    EXPECT_EQ(row->text(QAccessible::Value), QStringLiteral("Text Editor, 4:58 PM, 2m"));
    EXPECT_EQ(row->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Copy Text"),
                           QStringLiteral("Delete from History")}));

    // Taken before the deletion to compare with afterwards: removing an entry from the list must
    // not lower the week's totals.
    const ReadingWeekSummary before = store.weekSummary(model.now());
    // The id is kept aside, because the row it comes from goes away with its entry.
    const QUuid gone = rows[3]->entry().id;
    QMenu* menu = rows[3]->makeContextMenu();
    const QList<QAction*> items = menu->actions();
    // The separator counts as an action too, so Delete is at index 2.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Copy Text"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Delete from History"));
    items[2]->trigger();
    QApplication::processEvents();
    for (HomeHistoryRow* row : home.history()->rows()) EXPECT_NE(row->entry().id, gone);
    EXPECT_EQ(home.history()->rows().size(), 40);  // the 41st moved up
    EXPECT_EQ(store.weekSummary(model.now()), before);
    ASSERT_TRUE(home.week());
}

// A read that ends while a row's menu is open records itself, and the list is rebuilt under the
// menu: the menu stays up and still acts on the row it was opened on.
TEST_F(Home, ARowsMenuOutlivesTheListRebuiltUnderIt) {
    record(3);
    HomeView& home = make();
    HomeHistoryRow* row = home.history()->rows()[1];
    // A copy of the entry, so the checks below don't depend on the row, which may be replaced when
    // the list changes.
    const ReadingHistoryEntry chosen = row->entry();
    // The guarded pointer turns null if the menu is deleted, which is how the test notices that it
    // went with its row.
    QPointer<QMenu> menu = row->makeContextMenu();
    // popup() returns at once, where exec() would wait until the menu closed and the read below
    // could not arrive while it is open.
    menu->popup(QPoint(20, 20));

    ReadingHistoryEntry ended = test::historyFixture()[0];
    // With a new id and a start a minute after the newest entry, this read goes in above the row
    // whose menu is open and moves that row down.
    ended.id = QUuid::createUuid();
    ended.startedAt = ended.startedAt.addSecs(60);
    store.record(ended, true);
    ASSERT_TRUE(test::waitUntil(
        [&] { return home.history()->rows().first()->entry().id == ended.id; }, 2000))
        << "the list was not rebuilt";
    // Deletions put off until a later turn happen here. Checking the menu before them would prove
    // nothing.
    settle();
    ASSERT_TRUE(menu) << "the menu went with the row it was opened on";
    EXPECT_TRUE(menu->isVisible());

    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    // Both actions have to reach the entry chosen at the start, although a different one now
    // stands in its place in the list.
    items[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), HomeHistoryRow::copiedText(chosen));
    items[2]->trigger();
    QApplication::processEvents();
    settle();
    for (HomeHistoryRow* left : home.history()->rows()) EXPECT_NE(left->entry().id, chosen.id);
    // Three entries, one recorded and one deleted, leave three again.
    EXPECT_EQ(home.history()->rows().size(), 3);
}

TEST_F(Home, HoverShowsTheRowsActionIcon) {
    record(2);
    HomeHistoryRow* row = make().history()->rows().first();
    EXPECT_EQ(row->actionIconOpacity(), 0);
    // The two forced states differ only in their first flag, hover. The opacity is waited for and
    // not read straight away, so it may take some time to get to 1 or back to 0.
    row->setForcedState(ZRControlState{true, false, false, true});
    ASSERT_TRUE(test::waitUntil([&] { return row->actionIconOpacity() == 1; }, 2000));
    row->setForcedState(ZRControlState{false, false, false, true});
    ASSERT_TRUE(test::waitUntil([&] { return row->actionIconOpacity() == 0; }, 2000));
}

TEST_F(Home, EmptyAndOffStatesLeadToTheirActions) {
    HomeView& home = make();
    // With history on and nothing recorded, the list offers a trial, and its header has no button.
    auto* empty = home.history()->findChild<ZREmptyState*>();
    ASSERT_TRUE(empty);
    empty->actionButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("tryIt"));
    EXPECT_FALSE(home.history()->findChild<HomeSectionHeader*>()->actionButton());

    settings.update([](AppSettings& s) { s.readingHistoryEnabled = false; });
    // The earlier empty state leaves on a later turn. Until it has gone, findChild could return
    // it, and the click would lead to the trial again.
    settle();
    auto* off = home.history()->findChild<ZREmptyState*>();
    ASSERT_TRUE(off);
    off->actionButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("settings"));
    HomeSectionHeader* header = home.history()->findChild<HomeSectionHeader*>();
    ASSERT_TRUE(header->actionButton());
    EXPECT_EQ(header->actionButton()->text(), QStringLiteral("Turn On…"));
    // The header's button and the empty state's button lead to the same settings action.
    header->actionButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("settings"));

    // Entries present with history off: the list is still there.
    record(3);
    // The entries take the empty state's place, but the header keeps its Turn On button for as
    // long as history is off.
    settle();
    EXPECT_EQ(home.history()->rows().size(), 3);
    EXPECT_TRUE(home.history()->findChild<HomeSectionHeader*>()->actionButton());
}

TEST_F(Home, QuickActionCardsShowTheirKeysAndFollowTheSettings) {
    HomeView& home = make();
    QList<HomeQuickActionCard*> cards = home.quickActions()->cards();
    ASSERT_EQ(cards.size(), 4);
    // Opening a document has no hot key, so its card has no shortcut and an empty spoken value.
    EXPECT_EQ(cards[3]->action(), HomeQuickAction::document);
    EXPECT_FALSE(cards[3]->shortcut());
    EXPECT_EQ(cards[3]->composedDescription().value, QString());
    // The keys are shown as glyphs but spoken by name, since a screen reader may not say the
    // glyphs usefully.
    EXPECT_EQ(cards[0]->shortcut(), QString::fromUtf8("⇧⌘R"));
    EXPECT_EQ(cards[0]->composedDescription().value, QStringLiteral("Shortcut: Shift Command R"));
    cards[2]->click();
    EXPECT_EQ(calls.last(), QStringLiteral("perform %1").arg(int(HomeQuickAction::selection)));
    // Assistive technologies see one element per card and can press it.
    QAccessibleInterface* card = QAccessible::queryAccessibleInterface(cards[1]);
    ASSERT_TRUE(card);
    // The labels and keycap inside the card are not offered separately: the card's name and value
    // already say what they hold.
    EXPECT_EQ(card->childCount(), 0);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("Read region"));
    EXPECT_EQ(card->text(QAccessible::Value), QStringLiteral("Shortcut: Shift Command E"));
    ASSERT_TRUE(card->actionInterface());
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls.last(), QStringLiteral("perform %1").arg(int(HomeQuickAction::region)));

    // Changing the hot key while the page is open must update the card. Key code 0 is the A key,
    // so with Control it reads "⌃A".
    settings.update([](AppSettings& s) { s.fullScreenHotkey = Hotkey{0, Hotkey::controlKey}; });
    // The cards are fetched again because the change may have replaced them, which would leave the
    // pointers in the old list dangling.
    cards = home.quickActions()->cards();
    EXPECT_EQ(cards[0]->shortcut(), QString::fromUtf8("⌃A"));
}

TEST_F(Home, SectionsComeAndGoWithTheirData) {
    HomeView& home = make();
    EXPECT_FALSE(home.continueListening());
    EXPECT_FALSE(home.week());
    // The section is there as soon as the books are set. No later turn of the event loop is needed
    // for it to appear.
    recent.setBooks(test::bookFixture());
    ASSERT_TRUE(home.continueListening());
    home.continueListening()->tiles()[0]->click();
    EXPECT_EQ(calls.last(), QStringLiteral("openBook"));
    home.continueListening()->findChild<HomeSectionHeader*>()->actionButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("showLibrary"));
    // A single read is enough activity for the week's card.
    record(1);
    EXPECT_TRUE(home.week());
    EXPECT_EQ(home.greeting()->text(), QStringLiteral("Good evening"));
    // The clock moves only when told; the next day the entry is yesterday's.
    model.setNow(model.now().addDays(1).addSecs(-10 * 3600));
    // One day forward and ten hours back takes 17:13 to 7:13 the next morning. That is only 14
    // hours on, yet it changes both the greeting and the day the entry belongs to.
    EXPECT_EQ(home.greeting()->text(), QStringLiteral("Good morning"));
    // The headings made for the day before have to be gone, or the search would still find "Today"
    // among them.
    settle();
    QStringList headings;
    for (HomeHeading* h : home.history()->findChildren<HomeHeading*>()) headings << h->text();
    EXPECT_TRUE(headings.contains(QStringLiteral("Yesterday"))) << qPrintable(headings.join(", "));
    EXPECT_FALSE(headings.contains(QStringLiteral("Today")));
}

}  // namespace
}  // namespace zeto
