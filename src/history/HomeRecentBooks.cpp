/*
 * Holds the recent books, signals only real changes and picks up to three to continue.
 */
#include "history/HomeRecentBooks.h"

namespace zeto {

void HomeRecentBooks::setBooks(QList<HomeBook> books) {
    if (books == books_)
        return;
    books_ = std::move(books);
    emit booksChanged();
}

QList<HomeBook> HomeRecentBooks::continueListening(const QList<HomeBook>& books) {
    QList<HomeBook> out;
    for (const HomeBook& book : books) {
        // A book without a progress value stays in; 1.0 or more counts as finished.
        if (!book.isOpenable || book.isConverting || (book.progress && *book.progress >= 1.0))
            continue;
        out.append(book);
        if (out.size() == 3)
            break;
    }
    return out;
}

}  // namespace zeto
