#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "history/ReadingHistoryKind.h"
#include "library/LibraryModel.h"

namespace zeto {

class ReadingHistoryStore;

// Made-up content for the gallery's library, audiobook and main-window renders: new ids and
// covers on every call, nothing read from or written to the user's files.
namespace UIGallery {

struct SampleReading {
    int daysAgo = 0;
    double time = 0;  // seconds after local midnight
    std::optional<QString> app;
    std::optional<QString> bundleID;
    ReadingHistoryKind kind = ReadingHistoryKind::text;
    QString text;
    double minutes = 0;
    std::optional<QString> documentTitle;
};

// The seven readings of the current interface language.
QList<SampleReading> sampleReadings();
QList<LibraryBook> sampleBooks();
LibraryBook convertingBook(const QString& title, double fraction);
// A history with no file holding the sample readings, days counted back from `now`'s day.
std::shared_ptr<ReadingHistoryStore> sampleHistoryStore(const QDateTime& now);
std::shared_ptr<ReadingHistoryStore> emptyHistoryStore();

// The fixed moment the renders that show dates use: 09:40 on 2026-03-18, local time, so the
// images are the same on every day.
QDateTime referenceMoment();

}  // namespace UIGallery
}  // namespace zeto
