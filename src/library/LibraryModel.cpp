/*
 * Holds the library's rows and the current filter, and signals when either is set. The filtered
 * list is a copy made on each request, so one taken earlier does not follow later changes.
 */
#include "library/LibraryModel.h"

namespace zeto {

QList<LibraryFilter> allLibraryFilters() {
    return {LibraryFilter::all, LibraryFilter::starred};
}

LibraryModel::LibraryModel(QList<LibraryBook> books, LibraryFilter filter, QObject* parent)
    : QObject(parent), books_(std::move(books)), filter_(filter) {}

void LibraryModel::setBooks(QList<LibraryBook> books) {
    books_ = std::move(books);
    emit booksChanged();
}

void LibraryModel::setFilter(LibraryFilter filter) {
    // Choosing the current filter again emits nothing, unlike setBooks.
    if (filter_ == filter)
        return;
    filter_ = filter;
    emit filterChanged();
}

QList<LibraryBook> LibraryModel::visibleBooks() const {
    if (filter_ == LibraryFilter::all)
        return books_;
    QList<LibraryBook> starred;
    for (const LibraryBook& book : books_)
        if (book.isStarred)
            starred.append(book);
    return starred;
}

}  // namespace zeto
