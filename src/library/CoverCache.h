#pragma once
#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <optional>

namespace zeto {

// Where a book's cover comes from: its cover file, else a cover drawn from its title.
struct CoverSource {
    QString title;
    std::optional<QString> path;
    std::optional<QDateTime> modified;  // the file's, so that a new file replaces the old cover
    bool operator==(const CoverSource&) const = default;
};

// The covers the library's cards show, made when a card is first painted, at the size it paints
// them, on a worker thread, and kept under a byte budget: a library of a thousand books costs
// what the covers on screen cost. Main thread.
class CoverCache : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kByteBudget = 48 * 1024 * 1024;

    explicit CoverCache(qsizetype byteBudget = kByteBudget, QObject* parent = nullptr);
    ~CoverCache() override;
    static CoverCache& shared();

    // The cover of `size` points at `scale` device pixels a point once it is made; until then
    // a null image, and `coverReady` follows when it is.
    QImage cover(const CoverSource& source, QSizeF size, qreal scale);
    qsizetype bytes() const { return images_.totalCost(); }
    int making() const { return int(making_.size()); }

    // Made on the caller's thread.
    static QImage make(const CoverSource& source, QSizeF size, qreal scale);

signals:
    void coverReady();

private:
    QCache<QString, QImage> images_;
    QSet<QString> making_;
    QThreadPool pool_;
};

}  // namespace zeto
