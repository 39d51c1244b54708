#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "history/HomeAccessibility.h"
#include "history/HomeCardButton.h"
#include "history/HomeRecentBooks.h"

namespace zeto {

// One book to continue: its cover, title, description and how far it was read.
class HomeBookTile : public HomeCardButton, public ComposedAccessible {
    Q_OBJECT
public:
    HomeBookTile(HomeBook book, std::function<void()> open, QWidget* parent = nullptr);
    const HomeBook& book() const { return book_; }

    Description composedDescription() const override;
    void composedDefaultAction() override;
    // The description, with "N% listened" once something was.
    static QString accessibilityValue(const HomeBook& book);

private:
    HomeBook book_;
    std::function<void()> open_;
};

// The "Continue listening" section: up to three tiles in columns of 220 pt or more.
class HomeContinueListeningView : public QWidget {
    Q_OBJECT
public:
    HomeContinueListeningView(QList<HomeBook> books, std::function<void(const QUuid&)> open,
                              std::function<void()> showLibrary, QWidget* parent = nullptr);
    QList<HomeBookTile*> tiles() const { return tiles_; }

private:
    QList<HomeBookTile*> tiles_;
};

}  // namespace zeto
