#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>
#include <optional>

#include "library/CoverCache.h"

namespace zeto {

// What the home screen shows of one library book: the library's row, reduced to the fields a
// tile reads.
struct HomeBook {
    QUuid id;
    QString title;
    QImage cover;
    QString meta;  // the row's one-line description
    bool hasAudiobook = false;
    bool isOpenable = true;
    std::optional<double> progress;          // 0…1 read or heard; none when there is none to show
    bool isConverting = false;               // a conversion to an audiobook is running
    std::optional<CoverSource> coverSource;  // made by the cover cache when `cover` is null
    bool operator==(const HomeBook& other) const {
        return id == other.id && title == other.title && cover == other.cover &&
               coverSource == other.coverSource && meta == other.meta &&
               hasAudiobook == other.hasAudiobook && isOpenable == other.isOpenable &&
               progress == other.progress && isConverting == other.isConverting;
    }
};

// The recent books in the library's order. The one who builds the home screen keeps it in step
// with the library; the home screen re-renders on every change.
class HomeRecentBooks : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QList<HomeBook>& books() const { return books_; }
    void setBooks(QList<HomeBook> books);

    // The books to continue: openable, not converting, not finished; the first three.
    static QList<HomeBook> continueListening(const QList<HomeBook>& books);

signals:
    void booksChanged();

private:
    QList<HomeBook> books_;
};

}  // namespace zeto
