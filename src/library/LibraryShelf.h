#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

#include "library/AudiobookDurations.h"
#include "library/LibraryEntry.h"
#include "library/LibraryModel.h"

namespace zeto {

// Turns library entries and the running conversions into the rows of a library view. Main thread.
class LibraryShelf : public QObject {
    Q_OBJECT
public:
    using EntriesProvider = std::function<QList<LibraryEntry>()>;

    LibraryShelf(LibraryModel* model, EntriesProvider entriesProvider,
                 AudiobookDurations* durations = &AudiobookDurations::shared(),
                 QObject* parent = nullptr);

    LibraryModel* model() const { return model_; }
    void reload();
    QUuid beginConversion(const QString& title, const QImage& cover);
    void setConversionProgress(const QUuid& id, double fraction);
    void endConversion(const QUuid& id);

    // A row carries where its cover comes from; the cover cache makes it when a card shows it.
    LibraryBook makeBook(const LibraryEntry& entry);
    // The cover at full size, made now.
    static QImage coverImage(const LibraryEntry& entry);

private:
    struct Pending {
        QString title;
        QImage cover;
        double fraction = 0;
    };
    LibraryModel* model_;
    EntriesProvider entriesProvider_;
    AudiobookDurations* durations_;
    QHash<QUuid, Pending> pending_;
    QList<QUuid> pendingOrder_;
};

}  // namespace zeto
