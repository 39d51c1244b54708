/*
 * Shows the library page with prepared books and checks what a reader gets by eye, mouse,
 * keyboard, drop and screen reader. The view makes cards from a LibraryModel and reports presses
 * through the closures in LibraryActions; setting the model's books again replaces the cards.
 * Tests therefore look a card up anew after an action, and run pending events, sometimes deferred
 * deletions too, before they count or compare. The layout direction belongs to the whole process,
 * so tests that change it set it back to left to right. The last tests take the cards, their
 * measuring and their animations by themselves.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRFeedback.h"
#include "foundation/Localization.h"
#include "library/ConversionOverlay.h"
#include "library/DocumentCovers.h"
#include "library/DocumentFixtures.h"
#include "library/LibraryBookCard.h"
#include "library/LibraryCornerButton.h"
#include "library/LibraryView.h"
#include "support/InterfaceLanguage.h"
#include "support/OffscreenRender.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// A ready, openable book with a drawn cover, so no image file is needed. The audiobook flag and
// URL are set together, as the card's audiobook actions need an address to work on.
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
    // Becomes part of the test's name and of the image's file name, so it has to be plain letters
    // or digits.
    const char* name;
};

class LibraryViewRender : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        saved_ = Localization::shared().language;
        Localization::shared().language = GetParam().language;
        // Setting the language does not turn the layout by itself, so the direction is set beside
        // it.
        QGuiApplication::setLayoutDirection(
            GetParam().language == AppLanguage::hebrew ? Qt::RightToLeft : Qt::LeftToRight);
    }
    void TearDown() override {
        Localization::shared().language = saved_;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    QImage render(LibraryView& view, const char* what) {
        // A fixed size keeps two renders of the same view comparable pixel by pixel.
        view.resize(900, 620);
        view.show();
        QApplication::processEvents();
        // A focus ring would make two otherwise equal images differ. The events run afterwards
        // repaint the widget without it before the grab.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QApplication::processEvents();
        const QImage image = view.grab().toImage();
        // The image is also stored for looking at; the comparisons use the returned one.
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
    // Counts instead of converting, so a click can be shown to arrive exactly once.
    actions.convert = [&] { ++converts; };
    {
        LibraryView view(&empty, actions);
        render(view, "empty");
        EXPECT_TRUE(view.countLine().isEmpty());
        // The empty page offers conversion through its own button, so the one in the header is
        // hidden.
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
    // Four cards but "3 books": the one being converted is not counted. The text is put together
    // from the same localized strings as the page's, so the check holds in both languages.
    EXPECT_EQ(view.countLine(), localizedString(QStringLiteral("%d books"))
                                        .replace(QStringLiteral("%d"), QStringLiteral("3")) +
                                    QStringLiteral(u" · ") +
                                    localizedString(QStringLiteral("Most recent first")));
    view.setDropTargeted(true);
    const QImage overlay = render(view, "drop-overlay");
    EXPECT_NE(books, overlay);
    view.setDropTargeted(false);
    // Pixel for pixel the same as before the drop overlay, so showing it leaves no trace on the
    // page.
    EXPECT_EQ(render(view, "books"), books);
}

INSTANTIATE_TEST_SUITE_P(Languages, LibraryViewRender,
                         ::testing::Values(Language{AppLanguage::english, "en"},
                                           Language{AppLanguage::hebrew, "he"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryView, TheStarredFilterCanComeBackToAll) {
    LibraryModel model({book(QStringLiteral("Unstarred"))});
    LibraryView view(&model, {});
    // The second chip is the starred filter. The one book has no star, so the page becomes empty
    // although the library is not.
    view.chips()[1]->click();
    EXPECT_EQ(model.filter(), LibraryFilter::starred);
    ASSERT_TRUE(view.emptyState());
    // The view was given no actions, so this button has to act on the model's filter; in an empty
    // library the same button converts.
    view.emptyState()->actionButton()->click();
    EXPECT_EQ(model.filter(), LibraryFilter::all);
    EXPECT_EQ(view.cards().size(), 1);
}

// A screen reader finds the page's title among its headings.
TEST(LibraryView, ItsTitleIsAHeading) {
    LibraryModel model({book(QStringLiteral("Any"))});
    LibraryView view(&model, {});
    QStringList headings;
    // Asks the accessible interface of each child for its role, which is what a screen reader goes
    // by, and not the widget's class or font.
    for (QWidget* child : view.findChildren<QWidget*>())
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
            a && a->role() == QAccessible::Heading)
            headings << a->text(QAccessible::Name);
    EXPECT_TRUE(headings.contains(localizedString(QStringLiteral("Library"))))
        << headings.join(',').toStdString();
}

TEST(LibraryDrop, OnlyTheFirstDocumentOfADropIsConverted) {
    const QString folder = test::scratchFolder(QStringLiteral("drop"));
    QDir().mkpath(folder + QStringLiteral("/a folder"));
    QFile(folder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
    // The upper-case extension checks that the kind of file is recognised whatever its case.
    QFile(folder + QStringLiteral("/Book.PDF")).open(QIODevice::WriteOnly);
    QFile(folder + QStringLiteral("/Later.epub")).open(QIODevice::WriteOnly);
    QList<QUrl> converted;
    int alerts = 0;
    LibraryActions actions;
    actions.convertFile = [&](const QUrl& url) { converted << url; };
    LibraryModel model;
    LibraryView view(&model, actions);
    // Replaces the sound with a counter, so the test stays silent and can tell whether an alert
    // was due.
    view.alertSound = [&] { ++alerts; };

    QMimeData drop;
    // The folder and the text file come first and must be passed over. Book.PDF is then taken, and
    // the document after it is left.
    drop.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/a folder")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/Book.PDF")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/Later.epub"))});
    // Follows the course of a real drag: validate, enter, perform. Entering sets the drop
    // highlight, and performing has to clear it.
    ASSERT_TRUE(view.dropDelegate().validate(&drop));
    view.dropDelegate().entered();
    EXPECT_TRUE(view.isDropTargeted());
    EXPECT_TRUE(view.dropDelegate().perform(&drop));
    EXPECT_FALSE(view.isDropTargeted());
    EXPECT_EQ(converted, QList<QUrl>{QUrl::fromLocalFile(folder + QStringLiteral("/Book.PDF"))});
    EXPECT_EQ(alerts, 0);

    QMimeData unsupported;
    unsupported.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt"))});
    // The drop is accepted, since it carries files, but none can be converted: the alert sounds
    // and nothing is added to the list.
    EXPECT_TRUE(view.dropDelegate().perform(&unsupported));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(converted.size(), 1);

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    // Without any URLs the drag is refused at both steps.
    EXPECT_FALSE(view.dropDelegate().validate(&text));
    EXPECT_FALSE(view.dropDelegate().perform(&text));
}

// A shelf whose owner republishes the books inside the action, as the coordinator does: the card
// whose button or menu item was pressed is replaced while its press is still running.
struct RepublishingShelf {
    LibraryModel model;
    LibraryActions actions;
    // Records the order of the actions, so a press that fires twice or not at all shows.
    QList<QString> calls;

    RepublishingShelf() {
        model.setBooks({book(QStringLiteral("Read Me"), false, 0.5, true)});
        // The closures capture this object's address, so it has to stay where it was built for as
        // long as a view uses its actions.
        actions.toggleStar = [this](const QUuid& id) {
            calls << QStringLiteral("star");
            QList<LibraryBook> books = model.books();
            for (LibraryBook& b : books)
                if (b.id == id)
                    b.isStarred = !b.isStarred;
            // Runs inside the press: the view replaces its cards here, and the pressed button's
            // own code still has to return afterwards.
            model.setBooks(books);
        };
        // Takes the audiobook away but leaves the book in the list, so the card remains with fewer
        // actions.
        actions.remove = [this](const QUuid& id) {
            calls << QStringLiteral("delete");
            QList<LibraryBook> books = model.books();
            for (LibraryBook& b : books)
                if (b.id == id) {
                    b.audiobookURL.reset();
                    b.hasAudiobook = false;
                }
            model.setBooks(books);
        };
    }
};

// Finds a button by the symbol it shows now, so asking for "star" or "star.fill" also checks the
// book's state. The view must have a card; the result is null if no button has the symbol.
LibraryCornerButton* cornerButton(LibraryView& view, const QString& symbol) {
    for (LibraryCornerButton* button : view.cards().value(0)->cornerButtons())
        if (button->symbol() == symbol)
            return button;
    return nullptr;
}

// Opens the first card's context menu.
QMenu* openTheCardsMenu(LibraryView& view) {
    LibraryBookCard* card = view.cards().value(0);
    if (!card)
        return nullptr;
    const QPoint at = card->rect().center();
    QContextMenuEvent open(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
    // Sent straight to the card, without the window system. The menu has to open without a loop of
    // its own, or this call would not return until it closed.
    QApplication::sendEvent(card, &open);
    // Null if no popup is open or if it is not a menu; the caller checks.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks a menu's item with the mouse.
void chooseFromMenu(QMenu* menu, const QString& title) {
    // A failed assertion leaves this helper, not the test that called it.
    ASSERT_TRUE(menu) << "no menu";
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == title)
            item = action;
    ASSERT_TRUE(item) << title.toStdString();
    // The pointer moves there before the press, as a real one would, because a QMenu follows it to
    // mark its current item.
    QTest::mouseMove(menu, menu->actionGeometry(item).center());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // Lets cards replaced by the chosen action be cleaned up before the next step looks for one.
    QApplication::processEvents();
}

void chooseFromTheCardsMenu(LibraryView& view, const QString& title) {
    chooseFromMenu(openTheCardsMenu(view), title);
}

TEST(LibraryView, ACardsStarTrashAndMenuWorkWhileTheShelfRebuildsInsideThem) {
    test::InterfaceLanguage english(AppLanguage::english);
    RepublishingShelf shelf;
    LibraryView view(&shelf.model, shelf.actions);
    view.resize(900, 620);
    view.show();
    // Looks the button up at every call, since the click before has replaced the card it sat on.
    const auto click = [&](const QString& symbol) {
        LibraryCornerButton* button = cornerButton(view, symbol);
        ASSERT_TRUE(button) << symbol.toStdString();
        // A real press and release, not click(), because the rebuild has to happen while the
        // button is still handling its mouse event.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();  // the replaced cards go
    };

    click(QStringLiteral("star"));
    EXPECT_TRUE(shelf.model.books()[0].isStarred);
    // The symbol changed with the state, which shows that the new card was built from the changed
    // book.
    click(QStringLiteral("star.fill"));
    EXPECT_FALSE(shelf.model.books()[0].isStarred);
    // The menu's item is named after what it will do: "Star" without a star, "Remove Star" with
    // one.
    chooseFromTheCardsMenu(view, QStringLiteral("Star"));
    EXPECT_TRUE(shelf.model.books()[0].isStarred);
    chooseFromTheCardsMenu(view, QStringLiteral("Remove Star"));
    EXPECT_FALSE(shelf.model.books()[0].isStarred);
    chooseFromTheCardsMenu(view, QStringLiteral("Delete Audiobook"));
    EXPECT_FALSE(shelf.model.books()[0].audiobookURL);
    // The menu has just deleted the only audiobook, and with it the trash button's purpose, so a
    // new book is needed to try that button.
    shelf.model.setBooks({book(QStringLiteral("Again"), false, {}, true)});
    click(QStringLiteral("trash"));
    EXPECT_FALSE(shelf.model.books()[0].audiobookURL);
    // Two clicks and two menu choices on the star, then one deletion from the menu and one from
    // the corner.
    EXPECT_EQ(shelf.calls, (QList<QString>{"star", "star", "star", "star", "delete", "delete"}));
    EXPECT_EQ(view.cards().size(), 1);
}

// A read that ends while a card's menu is open republishes the shelf (the book is now finished):
// the menu stays up under the pointer and still acts on its book, instead of going with the card
// and leaving the click to the cover beneath, which opens the book.
TEST(LibraryView, ACardsMenuOutlivesTheShelfRepublishedUnderIt) {
    test::InterfaceLanguage english(AppLanguage::english);
    RepublishingShelf shelf;
    LibraryView view(&shelf.model, shelf.actions);
    view.show();
    // Kept for comparing addresses further down; it must not be used after the shelf is
    // republished.
    LibraryBookCard* card = view.cards().value(0);
    // A QPointer turns null when the menu is deleted, so the test can ask whether it survived.
    QPointer<QMenu> menu = openTheCardsMenu(view);
    ASSERT_TRUE(menu) << "no menu";

    QList<LibraryBook> books = shelf.model.books();
    books[0].progress = 1.0;
    shelf.model.setBooks(books);
    QApplication::processEvents();
    // processEvents by itself may leave deleteLater requests waiting. Carrying them out makes sure
    // the old card is really gone, along with anything it owned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(view.cards().value(0), card) << "the shelf was not republished";
    ASSERT_TRUE(menu) << "the menu went with the card it was opened on";
    chooseFromMenu(menu, QStringLiteral("Star"));
    // The menu was opened on a card that no longer exists, so it has to remember its book by
    // itself.
    EXPECT_TRUE(shelf.model.books()[0].isStarred);
    EXPECT_EQ(shelf.calls, QList<QString>{"star"});
}

// The cover is the book's one accessibility element, with the card's actions by name, as the
// home screen's rows have theirs; an action that rebuilds the shelf leaves the screen reader's
// element working to the end.
TEST(LibraryBookCard, TheCoverOffersTheCardsActionsByName) {
    test::InterfaceLanguage english(AppLanguage::english);
    RepublishingShelf shelf;
    QList<QUrl> revealed;
    shelf.actions.reveal = [&](const QUrl& url) { revealed << url; };
    LibraryView view(&shelf.model, shelf.actions);
    // Asked for anew at each use, because an action may have replaced the card and its cover
    // button.
    const auto cover = [&] {
        return QAccessible::queryAccessibleInterface(view.cards().value(0)->coverButton());
    };
    ASSERT_TRUE(cover());
    EXPECT_EQ(cover()->text(QAccessible::Name), QStringLiteral("Read Me"));
    // The value joins the meta text with the progress: 0.5 becomes "50% listened".
    EXPECT_EQ(cover()->text(QAccessible::Value),
              QStringLiteral(u"Audiobook · 1h 2m, 50% listened"));
    EXPECT_EQ(cover()->text(QAccessible::Description), QStringLiteral("Plays the audiobook"));
    // Taken before the action and called once below: the rebuild happens inside doAction, so the
    // object has to last until that call returns.
    QAccessibleActionInterface* actions = cover()->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_EQ(
        actions->actionNames(),
        (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Star"),
                     QStringLiteral("Show in File Manager"), QStringLiteral("Delete Audiobook")}));

    actions->doAction(QStringLiteral("Star"));
    QApplication::processEvents();
    EXPECT_TRUE(shelf.model.books()[0].isStarred);
    // The new card's cover offers the opposite action, and the star is told as part of the value.
    EXPECT_TRUE(cover()->actionInterface()->actionNames().contains(QStringLiteral("Remove Star")));
    EXPECT_TRUE(cover()->text(QAccessible::Value).endsWith(QStringLiteral(", Starred")));
    cover()->actionInterface()->doAction(QStringLiteral("Show in File Manager"));
    // What is shown in the file manager is the audiobook file.
    EXPECT_EQ(revealed, QList<QUrl>{*shelf.model.books()[0].audiobookURL});
    cover()->actionInterface()->doAction(QStringLiteral("Delete Audiobook"));
    QApplication::processEvents();
    EXPECT_FALSE(shelf.model.books()[0].audiobookURL);
    // Without an audiobook there is nothing to reveal or delete, so those two names go and the
    // press action and the star remain.
    EXPECT_EQ(
        cover()->actionInterface()->actionNames(),
        (QStringList{QAccessibleActionInterface::pressAction(), QStringLiteral("Remove Star")}));
}

// A large shelf without covers; each book is named by its place, every third one starred.
QList<LibraryBook> numberedBooks(int count) {
    QList<LibraryBook> books;
    for (int i = 0; i < count; ++i) {
        LibraryBook b;
        b.id = QUuid::createUuid();
        b.title = QStringLiteral("Book %1").arg(i);
        b.meta = QStringLiteral("Section 2 of 9");
        // Of 1000 books this stars 334, the ones at 0, 3 and so on up to 999.
        b.isStarred = i % 3 == 0;
        b.isOpenable = true;
        books.append(b);
    }
    return books;
}

QScrollArea* gridScroll(LibraryView& view) {
    return view.findChild<QScrollArea*>();
}

// The cards a user sees in the grid, in reading order: rows down, and along each row from where
// the interface's language starts.
QList<LibraryBookCard*> cardsInView(LibraryView& view) {
    QScrollArea* scroll = gridScroll(view);
    // Cards are placed in the coordinates of the scrolled page, so the visible part starts at the
    // scroll bar's value.
    const QRect seen(QPoint(0, scroll->verticalScrollBar()->value()), scroll->viewport()->size());
    QList<LibraryBookCard*> cards;
    // Cards partly in view count as well; what matters is that no place the user sees is left
    // without one.
    for (LibraryBookCard* card : view.findChildren<LibraryBookCard*>())
        if (card->isVisible() && card->geometry().intersects(seen))
            cards.append(card);
    const bool rightToLeft = view.layoutDirection() == Qt::RightToLeft;
    // The children come in no useful order, so they are sorted by position: by row, then from the
    // right if the layout runs that way.
    std::sort(cards.begin(), cards.end(), [&](LibraryBookCard* a, LibraryBookCard* b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return rightToLeft ? a->x() > b->x() : a->x() < b->x();
    });
    return cards;
}

// Gives -1 for a book that is not in the list, which callers use to notice a card the filter
// should have hidden.
int indexOfBook(const QList<LibraryBook>& books, const QUuid& id) {
    for (int i = 0; i < books.size(); ++i)
        if (books[i].id == id)
            return i;
    return -1;
}

// A page of a thousand books makes cards only around what is in view, wherever it is scrolled
// and whatever the filter, and those cards show the books that belong in their places, in both
// reading directions, each cover still the book's element for a screen reader.
TEST(LibraryView, AThousandBooksMakeCardsOnlyAroundTheRowsInView) {
    test::InterfaceLanguage english(AppLanguage::english);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // Set before the view is built, so the whole page is laid out in this direction from the
        // start.
        QGuiApplication::setLayoutDirection(direction);
        LibraryModel model(numberedBooks(1000));
        LibraryView view(&model, {});
        view.resize(1200, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QScrollBar* bar = gridScroll(view)->verticalScrollBar();
        // Run after every scroll, filter change or resize. It finds the first visible card's place
        // in the filtered list and expects the cards after it to follow that list without a gap.
        const auto check = [&](const char* where) {
            SCOPED_TRACE(where);
            QApplication::processEvents();
            // Cards scrolled away may still be waiting for deletion; they would otherwise count
            // against the limit below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The limit of 80 leaves room for rows near the view but is far below both the 1000
            // books and the 334 starred ones.
            EXPECT_LE(view.findChildren<LibraryBookCard*>().size(), 80) << "cards for every book";
            const QList<LibraryBook> shown = model.visibleBooks();
            const QList<LibraryBookCard*> seen = cardsInView(view);
            ASSERT_FALSE(seen.isEmpty()) << "an empty view at " << bar->value();
            const int first = indexOfBook(shown, seen.first()->book().id);
            ASSERT_GE(first, 0) << "a card of a book the filter hides";
            QMap<int, int> perRow;
            for (int i = 0; i < seen.size(); ++i) {
                // The n-th visible card must show the n-th book from there. A card reused for
                // another place but still showing its old book fails here.
                EXPECT_EQ(seen[i]->book().id, shown.value(first + i).id)
                    << "place " << i << " shows " << seen[i]->book().title.toStdString();
                // Cards of one row share their y, so this counts the cards in each visible row.
                ++perRow[seen[i]->y()];
            }
            // Full rows: a gap would be a book with no card in a place the user sees.
            const int columns = *std::max_element(perRow.cbegin(), perRow.cend());
            // The first visible card starts a row. With five columns, for instance, its place
            // would have to be 0, 5, 10 and so on.
            EXPECT_EQ(first % columns, 0);
            // Every visible row but the last must be full; the last may be short where the list
            // itself ends, as with 334 books in five columns, which leaves 4.
            for (auto row = perRow.cbegin(); row != std::prev(perRow.cend()); ++row)
                EXPECT_EQ(row.value(), columns) << "row at " << row.key();
            if (first + seen.size() < shown.size())
                EXPECT_EQ(perRow.last(), columns);
            QAccessibleInterface* cover =
                QAccessible::queryAccessibleInterface(seen.last()->coverButton());
            ASSERT_TRUE(cover);
            EXPECT_EQ(cover->text(QAccessible::Name), seen.last()->book().title);
            EXPECT_EQ(cover->role(), QAccessible::Button);
        };
        check("at the top");
        bar->setValue(bar->maximum() / 2);
        check("halfway down");
        // Halfway down 1000 books is about place 500, past the end of the 334 starred ones, so the
        // page must shrink and still show cards.
        model.setFilter(LibraryFilter::starred);
        check("starred, as scrolled");
        bar->setValue(bar->maximum() / 3);
        check("starred, a third down");
        bar->setValue(bar->maximum());
        check("starred, at the end");
        model.setFilter(LibraryFilter::all);
        bar->setValue(bar->maximum() * 2 / 3);
        check("all again, two thirds down");
        // One small step, where most rows stay and cards are needed at the edges at most.
        bar->setValue(bar->value() + bar->singleStep());
        check("a step further");
        // A new width can change the number of columns, and with it every book's place; the scroll
        // position is not reset.
        view.resize(700, 900);
        check("narrower and taller");
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Tab goes through the books in their order, cover then star, onto cards not made yet, and brings
// each into view; a focused card scrolled out of view keeps the focus, and Tab and Shift+Tab go
// on from it; at either end the focus leaves the grid as it came in.
TEST(LibraryView, TabGoesFromBookToBookPastTheCardsInView) {
    test::InterfaceLanguage english(AppLanguage::english);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    LibraryModel model(numberedBooks(70));
    // Placed in a window of its own, since keyboard focus needs an active window around the view.
    auto* view = new LibraryView(&model, {}, &window);
    column->addWidget(view);
    window.resize(900, 620);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QScrollArea* scroll = gridScroll(*view);
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sends the key to whichever widget has the focus at that moment, so a run of presses
        // follows the focus as a user's would.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << "nothing has the focus";
        QTest::keyClick(focused, key, modifiers);
    };
    const auto focusedCard = [&]() -> LibraryBookCard* {
        QWidget* focused = QApplication::focusWidget();
        // The focus is on a button inside the card, so the search goes up through the parents.
        for (QWidget* w = focused; w; w = w->parentWidget())
            if (auto* card = qobject_cast<LibraryBookCard*>(w))
                return card;
        return nullptr;
    };
    const auto focusedBook = [&] {
        LibraryBookCard* card = focusedCard();
        // -1 also stands for a focus outside the cards.
        return card ? indexOfBook(model.books(), card->book().id) : -1;
    };
    const auto focusedCardIsInView = [&] {
        LibraryBookCard* card = focusedCard();
        const QRect seen(QPoint(0, scroll->verticalScrollBar()->value()),
                         scroll->viewport()->size());
        // Asks for the whole card, more than cardsInView does: moving the focus must not leave a
        // card cut off at the edge.
        return card && seen.contains(card->geometry());
    };

    // The scroll area takes the focus first, for the arrow keys to scroll it.
    view->convertButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), scroll);
    // Every book here has two stops: its cover and its star.
    for (int step = 0; step < 2 * 45; ++step) {
        // Even steps land on a cover, odd ones on the same book's star: steps 0 and 1 are book 0,
        // and step 89 is the star of book 44.
        press(Qt::Key_Tab);
        ASSERT_EQ(focusedBook(), step / 2) << "step " << step;
        EXPECT_EQ(focusedCard()->coverButton()->hasFocus(), step % 2 == 0) << "step " << step;
        EXPECT_TRUE(focusedCardIsInView()) << "step " << step;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Tab has passed 45 books, so fewer cards than that means the ones left behind have been given
    // up.
    EXPECT_LT(view->findChildren<LibraryBookCard*>().size(), 45);

    // Scrolled away, the focus stays on book 44's star.
    scroll->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    // The card that holds the focus has to be kept although it is out of view; deleting it would
    // drop the focus and lose the reader's place.
    ASSERT_EQ(focusedBook(), 44);
    EXPECT_FALSE(focusedCardIsInView());
    // Moves on from the focused book, not from the ones in view at the top, and scrolls back to
    // it.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedBook(), 45);
    EXPECT_TRUE(focusedCardIsInView());
    // The same in the other direction: the page is at its end while the focus is on book 45.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // Going backwards, the stop before book 45's cover is book 44's star, the later of that book's
    // two.
    EXPECT_EQ(focusedBook(), 44);
    EXPECT_FALSE(focusedCard()->coverButton()->hasFocus()) << "Shift+Tab lands on the star";
    EXPECT_TRUE(focusedCardIsInView());

    // Shift+Tab from the first book leaves the grid; back in, Tab lands on the first book again,
    // from wherever the page was scrolled.
    for (int step = 0; step < 2 * 44 + 1; ++step) press(Qt::Key_Tab, Qt::ShiftModifier);
    // From book 44's star it takes 2 * 44 + 1 = 89 steps back to the cover of book 0.
    ASSERT_EQ(focusedBook(), 0);
    ASSERT_TRUE(focusedCard()->coverButton()->hasFocus());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), scroll);
    // The end of the page is in view now, so entering by the nearest visible card would land on
    // the wrong book.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedBook(), 0);
    EXPECT_TRUE(focusedCardIsInView());

    // Into the grid from behind lands on the last book's star; on from there leaves it.
    view->chips().first()->setFocus(Qt::TabFocusReason);
    // The chips follow the grid in the Tab order, so Shift+Tab from the first one enters it from
    // behind.
    press(Qt::Key_Tab, Qt::ShiftModifier);
    // The last of 70 books, whose card need not have been made while the page stood at its start.
    EXPECT_EQ(focusedBook(), 69);
    EXPECT_FALSE(focusedCard()->coverButton()->hasFocus());
    EXPECT_TRUE(focusedCardIsInView());
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedCard(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->chips().first());
}

// The grid lays out every row from the books alone: each card is as tall as the grid measured it.
TEST(LibraryCardMeasure, MeasuresACardAsTallAsTheCardIs) {
    // The samples differ in what can change a card's height: a progress value, a conversion, an
    // empty meta line and text in another script.
    LibraryBook withProgress = book(QStringLiteral("Read"), false, 0.4);
    LibraryBook audiobook = book(QStringLiteral("Heard"), true, 0.2, true);
    LibraryBook converting = book(QStringLiteral("Converting"), false, 0.3);
    converting.status = LibraryBook::Status::converting(0.5);
    LibraryBook hebrew = book(QStringLiteral(u"הנסיך הקטן"), false, std::nullopt, true);
    hebrew.meta = QStringLiteral(u"ספר שמע · שעה ו־2 דק׳");
    LibraryBook bare = book(QStringLiteral("Bare"));
    bare.meta.clear();
    QWidget page;
    // One measure serves all the samples, as it would for a whole grid. Two of them come twice in
    // turn, so an answer that depended on the book measured before would show.
    LibraryCardMeasure measure(&page);
    for (const LibraryBook& b : {book(QStringLiteral("Plain")), withProgress, audiobook, converting,
                                 hebrew, bare, hebrew, bare})
        for (int width : {150, 174, 200}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(b.title).arg(width).toStdString());
            LibraryBookCard card(b, {}, &page);
            // Compares with a real card at the same width. If they differed, rows placed by
            // measure alone would overlap or leave gaps.
            EXPECT_EQ(measure.height(b, width), card.heightForWidth(width));
        }
}

TEST(LibraryBookCard, CornerButtonsFollowTheBook) {
    LibraryBook starred = book(QStringLiteral("Starred"), true, 0.005, true);
    LibraryBookCard card(starred, {});
    // The card is never shown here, so it needs a size set by hand.
    card.resize(180, card.heightForWidth(180));
    ASSERT_EQ(card.cornerButtons().size(), 3);  // trash, folder, star
    EXPECT_EQ(card.cornerButtons()[2]->symbol(), QStringLiteral("star.fill"));
    EXPECT_EQ(card.cornerButtons()[0]->shownOpacity(), 0.0);  // at rest only the star shows
    EXPECT_EQ(card.cornerButtons()[2]->shownOpacity(), 1.0);
    // Revealing goes by the book's id; the card shows its whole corner row when the id is its own.
    card.setRevealedBook(starred.id);
    EXPECT_EQ(card.cornerButtons()[0]->shownOpacity(), 1.0);
    EXPECT_TRUE(card.accessibilityValue().contains(QStringLiteral("1")));
    EXPECT_EQ(card.menuItems().size(), 4);

    LibraryBook converting = book(QStringLiteral("Converting"));
    converting.status = LibraryBook::Status::converting(0);
    LibraryBookCard busy(converting, {});
    // Revealed like the one above, yet a book being converted offers no buttons, no menu and no
    // press on its cover.
    busy.setRevealedBook(converting.id);
    EXPECT_TRUE(busy.cornerButtons().isEmpty());
    EXPECT_TRUE(busy.menuItems().isEmpty());
    EXPECT_FALSE(busy.coverButton()->isEnabled());
    EXPECT_FALSE(busy.showsActions());
}

// Hover moves the corner row and the lift along the quick curve, a conversion's ring along the
// standard one; under reduced motion the cover gets the lifted shadow without moving up.
TEST(LibraryBookCard, CornerRowLiftAndRingMoveAlongTheKitsCurves) {
    LibraryBook ready = book(QStringLiteral("Ready"), false, 0.5, true);
    ready.isOpenable = true;
    LibraryBookCard card(ready, {});
    card.resize(180, card.heightForWidth(180));
    card.show();
    // The second button is the folder, one that is hidden at rest and so has a way to go when
    // revealed.
    LibraryCornerButton* folder = card.cornerButtons().value(1);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->paintedOpacity(), 0.0);
    card.setRevealedBook(ready.id);
    // shownOpacity is the target and changes at once, while paintedOpacity is what is drawn and
    // follows the animation.
    EXPECT_EQ(folder->shownOpacity(), 1.0);
    EXPECT_TRUE(folder->shownAnimation().isRunning());
    EXPECT_EQ(folder->shownAnimation().lastDurationMs(), 120);
    EXPECT_EQ(folder->shownAnimation().lastEasing(), QEasingCurve::InOutCubic);
    EXPECT_LT(folder->paintedOpacity(), 1.0);
    // Three seconds for a run of 120 ms leaves ample time on a slow machine.
    EXPECT_TRUE(test::waitUntil([&] { return folder->paintedOpacity() == 1.0; }, 3000));

    LibraryCoverButton* cover = card.coverButton();
    // From rest, whatever a hover on the test desktop did to the card meanwhile.
    cover->setLifted(false);
    // Waits for the cover to come to rest, so the animation checked next is the one that
    // setLifted(true) starts.
    ASSERT_TRUE(test::waitUntil([&] { return !cover->liftAnimation().isRunning(); }, 3000));
    cover->setLifted(true);
    EXPECT_TRUE(cover->liftAnimation().isRunning());
    EXPECT_EQ(cover->liftAnimation().lastDurationMs(), 120);
    EXPECT_TRUE(test::waitUntil([&] { return !cover->liftAnimation().isRunning(); }, 3000));
    {
        // The reduced-motion setting lasts as long as the scoped object in this block, so the ring
        // below runs under the ordinary one.
        appearance::AppearanceState state;
        state.reduceMotion = true;
        ScopedAppearance reduced(state);
        cover->setLifted(false);
        EXPECT_EQ(cover->liftAnimation().lastEasing(), QEasingCurve::Linear);
        // The lift distance is 0 under reduced motion, so the cover keeps its height while its
        // shadow changes.
        EXPECT_EQ(LibraryCoverButtonStyle::lift(true, true), 0);
    }

    LibraryBook converting = book(QStringLiteral("Converting"));
    converting.status = LibraryBook::Status::converting(0.6);
    LibraryBookCard busy(converting, {});
    busy.resize(180, busy.heightForWidth(180));
    busy.show();
    // Sets the ring back to 0.2, away from the status's 0.6, so it has to run there again: below
    // 0.6 at first and exactly 0.6 when it ends.
    busy.coverButton()->setShownFraction(0.2);
    EXPECT_TRUE(busy.coverButton()->ringAnimation().isRunning());
    EXPECT_EQ(busy.coverButton()->ringAnimation().lastDurationMs(), 200);
    EXPECT_LT(busy.coverButton()->shownFraction(), 0.6);
    EXPECT_TRUE(test::waitUntil([&] { return busy.coverButton()->shownFraction() == 0.6; }, 3000));
}

// The percentage counts up in place: every digit of its font is as wide as the others.
TEST(ConversionOverlay, ThePercentageHasDigitsOfOneWidth) {
    const QFontMetricsF metrics(ConversionOverlay::percentFont());
    // The other nine digits are compared with this one exactly, without a tolerance, as even a
    // fraction of a pixel would shift what follows.
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit;
}

}  // namespace
}  // namespace zeto
