#pragma once
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>
#include <optional>

#include "designkit/ZRTabFocus.h"
#include "library/LibraryDropDelegate.h"
#include "library/LibraryModel.h"

class QScrollArea;
class QStackedWidget;

namespace zeto {

class LibraryBookCard;
class LibraryCardMeasure;
class ZRButton;
class ZRChip;
class ZREmptyState;
class ZRText;

// The library page: a header with the count, the filter and the convert button, a grid of book
// cards or an empty state, and a drop target that converts a dropped document. The grid makes
// cards only for the rows in view and a margin around them, and for the card holding the focus;
// Tab and Shift+Tab still go from book to book in order, making and scrolling to the next.
class LibraryView : public QWidget {
    Q_OBJECT
public:
    LibraryView(LibraryModel* model, LibraryActions actions, QWidget* parent = nullptr);
    ~LibraryView() override;

    bool isDropTargeted() const { return isDropTargeted_; }
    void setDropTargeted(bool targeted);
    LibraryDropDelegate& dropDelegate() { return drop_; }

    // "One book", "%d books" · "Most recent first"; empty when there are no books.
    QString countLine() const;
    // The cards made now, in the books' order.
    QList<LibraryBookCard*> cards() const { return cards_.values(); }
    // The books the grid shows, under the filter.
    const QList<LibraryBook>& shownBooks() const { return shown_; }
    // The gallery's way to show a book's card with its actions (none in the application).
    void setRevealedBook(std::optional<QUuid> id);
    ZREmptyState* emptyState() const { return empty_; }
    QList<ZRChip*> chips() const { return chips_; }
    ZRButton* convertButton() const { return convert_; }
    // Replaces QApplication::beep for the drop that finds no document.
    std::function<void()> alertSound;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void layoutGrid();
    // Makes the cards of the rows in view and retires those out of it.
    void placeCards();
    LibraryBookCard* card(int index);
    QRect cardRect(int index);
    // Tab on a card's last focusable part (Shift+Tab on its first) goes to the next book's card.
    bool moveFocus(bool next);
    void focusOnCard(QWidget* part, Qt::FocusReason reason);
    void focusChanged(QWidget* old, QWidget* now);
    LibraryModel* model_;
    LibraryActions actions_;
    bool isDropTargeted_ = false;
    LibraryDropDelegate drop_;
    ZRText* title_;
    ZRText* count_;
    QWidget* chipGroup_;
    QList<ZRChip*> chips_;
    ZRButton* convert_;
    QStackedWidget* content_;
    QScrollArea* scroll_;
    QWidget* grid_;
    QList<LibraryBook> shown_;
    QMap<int, LibraryBookCard*> cards_;  // by index in shown_
    std::unique_ptr<LibraryCardMeasure> measure_;
    QList<int> rowTops_, rowHeights_;
    int columns_ = 1, columnWidth_ = 0;
    QHash<QUuid, double> rings_;
    std::optional<QUuid> revealed_;
    ZRTabEntry tabEntry_;
    ZREmptyState* empty_ = nullptr;
    QWidget* emptyHolder_;
    QWidget* overlay_;
};

}  // namespace zeto
