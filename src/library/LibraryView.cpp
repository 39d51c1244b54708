/*
 * Shows the library page: a header with count, filter chips and convert button, over either a
 * scrolling grid of cards or an empty state. A change in the model runs rebuild(), which drops the
 * cards; layoutGrid() then measures all rows, and placeCards() makes cards just for the rows near
 * the viewport. Cards are keyed by their index in `shown_`, so the two must change together. Since
 * cards are made in scrolling order, Tab is steered by the books' order instead of Qt's focus
 * chain. File drags pass through `drop_`, which drives the overlay and the convert action.
 */
#include "library/LibraryView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTabFocus.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/LibraryBookCard.h"

namespace zeto {

namespace {

// layoutGrid() and cardRect() both build on these numbers and must use them the same way, or cards
// drift off the measured rows and columns.
constexpr int gridInset = 24, columnSpacing = 24, rowSpacing = 32;
constexpr int minimumColumn = 150, maximumColumn = 200;

// The overlay a file drag shows over the page; it takes no mouse events.
class DropOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(12, 12, -12, -12);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        // Two fills: a nearly opaque canvas to hide the page, then the accent tint on top of it.
        painter.fillPath(shape, zrcolor::color(ZRColor::canvas, 0.92));
        painter.fillPath(shape, zrcolor::color(ZRColor::accentSoft));
        QPen dashes(zrcolor::color(ZRColor::accent), 2);
        dashes.setDashPattern({4, 3});  // 8 pt dashes, 6 pt gaps, in pen widths
        painter.setPen(dashes);
        // The pen is 2 wide and centred on its path, so the outline sits 1 inside the fill, with
        // the radius reduced from 18 to 17 to stay parallel.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 17, 17);

        const QFont headline = textstyle::font(ZRTextStyle::headline);
        const qreal symbol = textstyle::pixelSize(ZRTextStyle::display) * 1.2;
        const qreal text = QFontMetricsF(headline).height();
        // Symbol, gap of 8 and text are centred as one block: with a symbol of 40 and text of 20
        // the block is 68 high and starts 34 above the centre.
        const qreal top = box.center().y() - (symbol + 8 + text) / 2;
        zrsymbol::paint(painter, QRectF(box.center().x() - symbol / 2, top, symbol, symbol),
                        QStringLiteral("arrow.down.doc"), zrcolor::color(ZRColor::ink));
        painter.setFont(headline);
        painter.setPen(zrcolor::color(ZRColor::ink));
        painter.drawText(
            QRectF(box.left(), top + symbol + 8, box.width(), text), Qt::AlignCenter,
            withDirectionMark(localizedString(QStringLiteral("Drop to convert to an audiobook"))));
    }
};

// The grid's surface: Tab and Shift+Tab between its cards go through the view, which knows the
// books' order, not the order the cards happened to be made in.
class LibraryGrid : public QWidget {
public:
    // Takes true for Tab and false for Shift+Tab, and returns whether it moved the focus. While it
    // is unset, or returns false, Qt's own order applies.
    std::function<bool(bool)> moveFocus;

protected:
    // A child widget's focusNextPrevChild hands the request up to its parent, so a Tab pressed
    // inside a card arrives here.
    bool focusNextPrevChild(bool next) override {
        return (moveFocus && moveFocus(next)) || QWidget::focusNextPrevChild(next);
    }
};

// The parts of a card that Tab stops on, in the focus chain's order.
QList<QWidget*> focusStops(QWidget* card) {
    // Walks on from the card and ends at the first widget outside it, so the card's parts have to
    // follow it in the chain without a gap.
    QList<QWidget*> stops;
    for (QWidget* w = card->nextInFocusChain(); w != card && card->isAncestorOf(w);
         w = w->nextInFocusChain())
        if (takesTabFocus(w))
            stops.append(w);
    return stops;
}

}  // namespace

// Builds the fixed parts once; rebuild() fills in what depends on the model. It comes last because
// it needs the count, chips, both pages of `content_` and, through layoutGrid(), `measure_`.
LibraryView::LibraryView(LibraryModel* model, LibraryActions actions, QWidget* parent)
    : QWidget(parent),
      model_(model),
      actions_(std::move(actions)),
      drop_([this](bool targeted) { setDropTargeted(targeted); },
            [this](const QUrl& url) {
                if (actions_.convertFile)
                    actions_.convertFile(url);
            },
            [this] {
                // `alertSound`, when set, takes the place of the system beep.
                if (alertSound)
                    alertSound();
                else
                    QApplication::beep();
            }) {
    setAcceptDrops(true);
    setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 16, 24, 16);
    headerRow->setSpacing(16);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    title_ = new ZRText(withDirectionMark(localizedString(QStringLiteral("Library"))),
                        ZRTextStyle::title, ZRColor::ink, header);
    markAccessibleHeading(title_);
    title_->setAccessibleName(localizedString(QStringLiteral("Library")));
    count_ = new ZRText(QString(), ZRTextStyle::caption, ZRColor::inkTertiary, header);
    titles->addWidget(title_);
    titles->addWidget(count_);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);

    chipGroup_ = new QWidget(header);
    chipGroup_->setAccessibleName(localizedString(QStringLiteral("Show")));
    auto* chipRow = new QHBoxLayout(chipGroup_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    // `chips_` ends up in the order of allLibraryFilters(), which rebuild() relies on when it
    // pairs the two by index.
    for (LibraryFilter filter : allLibraryFilters()) {
        auto* chip =
            new ZRChip(localizedString(filter == LibraryFilter::all ? QStringLiteral("All")
                                                                    : QStringLiteral("Starred")),
                       model_->filter() == filter, chipGroup_);
        if (filter == LibraryFilter::starred)
            chip->setSymbol(QStringLiteral("star.fill"));
        connect(chip, &QAbstractButton::clicked, this,
                [this, filter] { model_->setFilter(filter); });
        chipRow->addWidget(chip);
        chips_.append(chip);
    }
    headerRow->addWidget(chipGroup_);
    convert_ = new ZRButton(localizedString(QStringLiteral("Convert a file to audiobook")),
                            ZRButtonKind::primary, ZRButtonSize::regular, header);
    convert_->setSymbol(QStringLiteral("plus"));
    connect(convert_, &QAbstractButton::clicked, this, [this] {
        if (actions_.convert)
            actions_.convert();
    });
    headerRow->addWidget(convert_);
    page->addWidget(header);

    auto* separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background: %1;")
                                 .arg(zrcolor::color(ZRColor::separator).name(QColor::HexArgb)));
    page->addWidget(separator);

    content_ = new QStackedWidget(this);
    emptyHolder_ = new QWidget(content_);
    // The layout belongs to the holder from here on; rebuild() gets it back through layout() and
    // casts it to this type.
    new QVBoxLayout(emptyHolder_);
    scroll_ = new QScrollArea(content_);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The grid's size is set by layoutGrid(), from the measured rows, so the scroll area must not
    // stretch it.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Installed before `measure_` exists. That works because layoutGrid() returns at once while
    // `shown_` is empty.
    scroll_->viewport()->installEventFilter(this);
    auto* grid = new LibraryGrid();
    grid->moveFocus = [this](bool next) { return moveFocus(next); };
    grid_ = grid;
    // The scroll area becomes the grid's owner here, which is why it was made without a parent.
    scroll_->setWidget(grid_);
    // setWidget turns the fill on, which would paint the shelf in the palette's light colour.
    grid_->setAutoFillBackground(false);
    content_->addWidget(emptyHolder_);
    content_->addWidget(scroll_);
    page->addWidget(content_, 1);

    overlay_ = new DropOverlay(this);
    // The overlay covers the whole page, so it must let mouse events through to what lies below.
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->hide();

    measure_ = std::make_unique<LibraryCardMeasure>(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LibraryView::placeCards);
    // This signal comes for every focus change in the application, not just in this view, so
    // focusChanged() has to sort out the ones that concern the grid.
    connect(qApp, &QApplication::focusChanged, this, &LibraryView::focusChanged);
    connect(model_, &LibraryModel::booksChanged, this, &LibraryView::rebuild);
    connect(model_, &LibraryModel::filterChanged, this, &LibraryView::rebuild);
    rebuild();
}

LibraryView::~LibraryView() {
    // The cards go after this object's members, and a focused one going moves the focus: nothing
    // may call back into the view by then.
    disconnect(qApp, nullptr, this, nullptr);
    // The cast holds because the constructor makes `grid_` as a LibraryGrid.
    static_cast<LibraryGrid*>(grid_)->moveFocus = nullptr;
}

// Also remembered for cards that don't exist yet: card() applies it when scrolling brings them
// into being.
void LibraryView::setRevealedBook(std::optional<QUuid> id) {
    revealed_ = id;
    for (LibraryBookCard* card : std::as_const(cards_)) card->setRevealedBook(id);
}

void LibraryView::setDropTargeted(bool targeted) {
    isDropTargeted_ = targeted;
    overlay_->setGeometry(rect());
    overlay_->setVisible(targeted);
    overlay_->raise();
}

// Counts over all books, whatever the filter, and leaves out conversions still running: two
// finished books and one in progress read as "2 books". Without any books the line is empty.
QString LibraryView::countLine() const {
    if (model_->books().isEmpty())
        return {};
    qint64 ready = 0;
    for (const LibraryBook& book : model_->books())
        if (book.status.isReady())
            ++ready;
    const QString count = ready == 1
                              ? localizedString(QStringLiteral("One book"))
                              : formatted(localizedString(QStringLiteral("%d books")), {ready});
    return count + QStringLiteral(u" · ") + localizedString(QStringLiteral("Most recent first"));
}

// Starts over from the model: header, chips, then either an empty state or the grid. Cards are not
// reused, so whatever must outlive them has to be carried across here, as the rings are.
void LibraryView::rebuild() {
    const bool hasBooks = !model_->books().isEmpty();
    count_->setVisible(hasBooks);
    count_->setText(countLine());
    chipGroup_->setVisible(hasBooks);
    convert_->setVisible(hasBooks);
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(allLibraryFilters()[i] == model_->filter());

    // The cards go on a later turn: a card's own button or menu may have asked for this. A new
    // card's conversion ring moves on from where the old one stood.
    rings_.clear();
    // `cards_` is emptied before the first card is retired, so nothing called meanwhile finds a
    // card that is on its way out.
    for (LibraryBookCard* card : std::exchange(cards_, {})) {
        if (!card->book().status.isReady())
            rings_.insert(card->book().id, card->coverButton()->shownFraction());
        retireWidget(card);
    }
    retireWidget(std::exchange(empty_, nullptr));
    // Replaced only now that `cards_` is empty, because its keys are indexes into the old list.
    shown_ = model_->visibleBooks();
    if (!hasBooks || shown_.isEmpty()) {
        // With no row tops placeCards() returns at once, so a late scroll signal can't make cards
        // behind the empty state.
        rowTops_.clear();
        rowHeights_.clear();
        if (!hasBooks) {
            empty_ = new ZREmptyState(
                QStringLiteral("books.vertical"),
                localizedString(QStringLiteral("Your library is empty")),
                localizedString(QStringLiteral(
                    u"Star a document in the tray menu, under Recent Documents and then Star in "
                    u"Library, or convert a PDF, EPUB or Word file to an audiobook. You can also "
                    u"drop one here.")),
                localizedString(QStringLiteral("Convert a file to audiobook")), [this] {
                    if (actions_.convert)
                        actions_.convert();
                });
            empty_->setMaximumWidth(440);
        } else {
            // There are books but the filter hides them all, so the button offers the way back to
            // the full list.
            empty_ = new ZREmptyState(
                QStringLiteral("star"), localizedString(QStringLiteral("No starred books")),
                localizedString(QStringLiteral("Star a book to keep it here.")),
                localizedString(QStringLiteral("Show All")),
                [this] { model_->setFilter(LibraryFilter::all); });
            empty_->setMaximumWidth(420);
        }
        auto* holder = static_cast<QVBoxLayout*>(emptyHolder_->layout());
        holder->addWidget(empty_, 0, Qt::AlignCenter);
        content_->setCurrentWidget(emptyHolder_);
        return;
    }
    content_->setCurrentWidget(scroll_);
    layoutGrid();
    // The carried fractions are only for the cards just made; one made later by scrolling starts
    // from its own book's state.
    rings_.clear();
}

// Works out columns and rows for the current width, then lets placeCards() fill in the cards. It
// runs on every rebuild and resize.
void LibraryView::layoutGrid() {
    if (shown_.isEmpty())
        return;
    const int viewport = scroll_->viewport()->width();
    // Never below one column's minimum, so a very narrow view still gives a positive width.
    const int available = std::max(minimumColumn, viewport - 2 * gridInset);
    // n columns take n * 150 + (n - 1) * 24, so adding one gap makes a plain division work. A
    // viewport of 800 leaves 752, and 776 / 174 gives 4 columns of (752 - 72) / 4 = 170. A
    // viewport of 300 leaves 252, which gives one column held to 200.
    columns_ = std::max(1, (available + columnSpacing) / (minimumColumn + columnSpacing));
    columnWidth_ = std::min(maximumColumn, (available - columnSpacing * (columns_ - 1)) / columns_);
    // Every row's height, from the books alone; cards are made only for the rows in view.
    rowTops_.clear();
    rowHeights_.clear();
    int y = gridInset;
    // A row is as high as its tallest card. Rows of 260 and 300 get the tops 24 and 316, and `y`
    // ends at 648.
    for (int start = 0; start < shown_.size(); start += columns_) {
        int rowHeight = 0;
        for (int c = 0; c < columns_ && start + c < shown_.size(); ++c)
            rowHeight = std::max(rowHeight, measure_->height(shown_[start + c], columnWidth_));
        rowTops_.append(y);
        rowHeights_.append(rowHeight);
        y += rowHeight + rowSpacing;
    }
    // Cards already made keep their index, but their row and column may have changed.
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it)
        it.value()->setGeometry(cardRect(it.key()));
    // Takes off the gap after the last row and adds the bottom inset: 648 - 32 + 24 = 640. The
    // rows must be complete by now, since the resize can move the scroll bar or change the
    // viewport's width, and so call placeCards() or layoutGrid() from inside.
    grid_->resize(viewport, y - rowSpacing + gridInset);
    placeCards();
}

// Needs an index within `shown_` and the columns and row tops from layoutGrid().
QRect LibraryView::cardRect(int index) {
    const int row = index / columns_, column = index % columns_;
    const int offset = gridInset + column * (columnWidth_ + columnSpacing);
    // Right to left, the columns are mirrored: in a viewport of 800 with columns of 170, the first
    // stands at 800 - 24 - 170 = 606 instead of 24.
    const int x = layoutDirection() == Qt::RightToLeft
                      ? scroll_->viewport()->width() - offset - columnWidth_
                      : offset;
    // Top-aligned within the row.
    return {x, rowTops_.value(row), columnWidth_, measure_->height(shown_[index], columnWidth_)};
}

// Runs on each scroll step and after each layout. It finds the first and last row in reach,
// retires cards outside them and makes the ones missing.
void LibraryView::placeCards() {
    if (rowTops_.isEmpty())
        return;
    // Half a screen above and below, so a scroll of a few lines shows cards already made.
    const int top = scroll_->verticalScrollBar()->value();
    const int height = scroll_->viewport()->height();
    // At a height of 600, scrolled to 1000, rows that end above 700 or start below 1900 are left
    // out. The floor of 200 keeps some reserve in a low window.
    const int margin = std::max(height / 2, 200);
    const int rows = int(rowTops_.size());
    int first = 0;
    while (first < rows - 1 && rowTops_[first] + rowHeights_[first] < top - margin) ++first;
    int last = first;
    while (last < rows - 1 && rowTops_[last + 1] <= top + height + margin) ++last;
    const int from = first * columns_;
    // The last row may be partly filled: 10 books in 4 columns give 3 rows, and min(10, 12) stops
    // at the last book.
    const int to = std::min(int(shown_.size()), (last + 1) * columns_);

    QWidget* focused = QApplication::focusWidget();
    for (auto it = cards_.begin(); it != cards_.end();) {
        // The card with the focus stays even when scrolled far away; retiring it would take the
        // keyboard position with it.
        const bool holdsFocus = focused && it.value()->isAncestorOf(focused);
        if ((it.key() < from || it.key() >= to) && !holdsFocus) {
            retireWidget(it.value());
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = from; index < to; ++index) card(index);
}

// Gives the card for a book, making it if needed, also for rows out of view; the Tab code depends
// on that. The index must be within `shown_`.
LibraryBookCard* LibraryView::card(int index) {
    if (LibraryBookCard* made = cards_.value(index))
        return made;
    const LibraryBook& book = shown_[index];
    auto* made = new LibraryBookCard(book, actions_, grid_);
    if (revealed_)
        made->setRevealedBook(revealed_);
    // Lets the progress ring go on from where the retired card's ring stood instead of starting
    // over.
    if (!book.status.isReady() && rings_.contains(book.id))
        made->coverButton()->setShownFraction(rings_.value(book.id));
    made->setGeometry(cardRect(index));
    made->show();
    // The view watches the card's stops so that eventFilter() can pass their events to
    // `tabEntry_`, which focusChanged() asks later.
    for (QWidget* stop : focusStops(made)) stop->installEventFilter(this);
    cards_.insert(index, made);
    return made;
}

// Moves the focus by one stop in the books' order and returns true if it did. False leaves the
// move to Qt, which is right inside a card and when the focus is not on one.
bool LibraryView::moveFocus(bool next) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !grid_->isAncestorOf(focused))
        return false;
    int index = -1;
    for (auto it = cards_.cbegin(); it != cards_.cend() && index < 0; ++it)
        if (it.value()->isAncestorOf(focused))
            index = it.key();
    if (index < 0)
        return false;
    const QList<QWidget*> stops = focusStops(cards_.value(index));
    // With stops A, B and C, Tab from A or B stays with Qt, while Tab from C goes on to the next
    // book. For Shift+Tab the edge is A.
    if (stops.contains(focused) && focused != (next ? stops.last() : stops.first()))
        return false;  // within the card, its own order
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // card(i) makes the neighbour if it isn't there yet. A book whose card has no stops is passed
    // over.
    for (int i = index + (next ? 1 : -1); i >= 0 && i < shown_.size(); i += next ? 1 : -1) {
        const QList<QWidget*> parts = focusStops(card(i));
        if (!parts.isEmpty()) {
            focusOnCard(next ? parts.first() : parts.last(), reason);
            return true;
        }
    }
    // Past the first or the last book: on to what comes before or after the grid.
    for (QWidget* w = next ? focused->nextInFocusChain() : focused->previousInFocusChain();
         w && w != focused; w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!grid_->isAncestorOf(w) && takesTabFocus(w)) {
            w->setFocus(reason);
            return true;
        }
    return false;
}

void LibraryView::focusOnCard(QWidget* part, Qt::FocusReason reason) {
    // The focus moves before the scrolling: placeCards() spares the card that holds the focus, so
    // the scroll can't retire it.
    tabEntry_.moveFocus(part, reason);
    for (QWidget* w = part; w && w != grid_; w = w->parentWidget())
        if (qobject_cast<LibraryBookCard*>(w)) {
            // The whole card is brought into view, not just the focused part, with the grid's
            // inset above or below it.
            scroll_->ensureWidgetVisible(w, 0, gridInset);
            break;
        }
}

void LibraryView::focusChanged(QWidget* old, QWidget* now) {
    Qt::FocusReason tabbedReason = Qt::OtherFocusReason;
    // Asked on every focus change, ahead of any return, so what it hands out belongs to this
    // change and not to an earlier one.
    const QWidget* tabbed = tabEntry_.take(&tabbedReason);
    // Goes on only if the focus arrived by Tab from outside the grid. Moves between cards were
    // already settled by moveFocus(), and correcting them here would throw the user back to the
    // first book.
    if (!now || now != tabbed || shown_.isEmpty() || (old && grid_->isAncestorOf(old)))
        return;
    // Tabbing into the grid from outside lands on the first book (Shift+Tab: the last), as if
    // every card were in the focus chain in the books' order.
    const bool forward = tabbedReason == Qt::TabFocusReason;
    // Counts up from the first book or down from the last, and takes the first card that has a
    // stop.
    for (int i = forward ? 0 : int(shown_.size()) - 1; i >= 0 && i < shown_.size();
         i += forward ? 1 : -1) {
        const QList<QWidget*> parts = focusStops(card(i));
        if (!parts.isEmpty()) {
            focusOnCard(forward ? parts.first() : parts.last(), tabbedReason);
            return;
        }
    }
}

// The overlay is in no layout, so its size has to follow the view by hand.
void LibraryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    layoutGrid();
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event) {
    // The grid's columns follow the width the scroll area actually gives it.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutGrid();
    // Only looks on: the event still goes to its widget, as the base class doesn't hold it back.
    tabEntry_.note(watched, event);
    return QWidget::eventFilter(watched, event);
}

// The view, viewport and grid have their automatic fill turned off, so this is the background seen
// behind the cards.
void LibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zrcolor::color(ZRColor::canvas));
}

void LibraryView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that doesn't qualify is turned away before `drop_` hears that one has entered.
    if (!drop_.validate(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    drop_.entered();
}

void LibraryView::dragLeaveEvent(QDragLeaveEvent* event) {
    drop_.exited();
    event->accept();
}

void LibraryView::dropEvent(QDropEvent* event) {
    // The source of the drag learns from this whether the drop was taken.
    if (drop_.perform(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace zeto
