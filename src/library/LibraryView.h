#pragma once
#include <QPointer>
#include <QWidget>

#include "library/LibraryDropDelegate.h"
#include "library/LibraryModel.h"

class QScrollArea;
class QStackedWidget;

namespace zeto {

class LibraryBookCard;
class ZRButton;
class ZRChip;
class ZREmptyState;
class ZRText;

// The library page: a header with the count, the filter and the convert button, a grid of book
// cards or an empty state, and a drop target that converts a dropped document.
class LibraryView : public QWidget {
    Q_OBJECT
public:
    LibraryView(LibraryModel* model, LibraryActions actions, QWidget* parent = nullptr);

    bool isDropTargeted() const { return isDropTargeted_; }
    void setDropTargeted(bool targeted);
    LibraryDropDelegate& dropDelegate() { return drop_; }

    // "One book", "%d books" · "Most recent first"; empty when there are no books.
    QString countLine() const;
    QList<LibraryBookCard*> cards() const { return cards_; }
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
    QList<LibraryBookCard*> cards_;
    ZREmptyState* empty_ = nullptr;
    QWidget* emptyHolder_;
    QWidget* overlay_;
};

}  // namespace zeto
