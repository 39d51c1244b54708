#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <optional>

#include "library/CoverCache.h"

namespace zeto {

// One row of a library view: a stored document or a conversion in progress.
struct LibraryBook {
    struct Status {
        enum class Kind { converting, ready };
        Kind kind = Kind::ready;
        double fraction = 0;  // converting only
        static Status ready() { return {}; }
        static Status converting(double fraction) { return {Kind::converting, fraction}; }
        bool isReady() const { return kind == Kind::ready; }
        bool operator==(const Status& other) const {
            return kind == other.kind && (kind == Kind::ready || fraction == other.fraction);
        }
    };

    QUuid id;
    QString title;
    QImage cover;                            // a cover of its own (a conversion's)
    std::optional<CoverSource> coverSource;  // else the one the cover cache makes
    QString meta;
    bool hasAudiobook = false;
    bool isStarred = false;
    std::optional<QUrl> audiobookURL;
    bool isOpenable = false;
    std::optional<double> progress;
    Status status;
};

enum class LibraryFilter { all, starred };
QList<LibraryFilter> allLibraryFilters();

// The rows a shelf publishes and the filter its view sets. Main thread.
class LibraryModel : public QObject {
    Q_OBJECT
public:
    explicit LibraryModel(QList<LibraryBook> books = {}, LibraryFilter filter = LibraryFilter::all,
                          QObject* parent = nullptr);

    const QList<LibraryBook>& books() const { return books_; }
    // Notifies on every assignment, also when nothing changed.
    void setBooks(QList<LibraryBook> books);
    LibraryFilter filter() const { return filter_; }
    void setFilter(LibraryFilter filter);
    // `books` under the current filter.
    QList<LibraryBook> visibleBooks() const;

signals:
    void booksChanged();
    void filterChanged();

private:
    QList<LibraryBook> books_;
    LibraryFilter filter_;
};

// The callbacks through which the views ask the owner to act on a book.
struct LibraryActions {
    std::function<void(const QUuid&)> open;
    std::function<void(const QUuid&)> toggleStar;
    std::function<void(const QUrl&)> reveal;
    std::function<void(const QUuid&)> remove;  // deletes the book's audiobook, after asking
    std::function<void()> convert;
    std::function<void(const QUrl&)> convertFile;
};

}  // namespace zeto
