#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

#include "library/LibraryEntry.h"
#include "library/import/ImportedDocument.h"
#include "platform/files/StoredFile.h"

namespace zeto {

// The reading library: one row per document path, most recently opened first, with at most
// `maxEntries` rows that are neither starred nor converted. Every change is saved at once.
// Main thread.
class LibraryStore {
public:
    static constexpr int maxEntries = 20;
    // Rows taken from the file at most.
    static constexpr int maxLoadedRows = 2000;

    struct ResumePoint {
        int sectionIndex = 0;
        int characterOffset = 0;  // UTF-16 units
        // The document changed after the reader had got into it: reading starts over.
        bool restarted = false;
        bool operator==(const ResumePoint&) const = default;
    };

    // Rows are read from a file of at most this size; a larger one is set aside like an
    // undecodable one.
    static constexpr qint64 maxFileBytes = qint64(8) << 20;

    // What the start found in the file (the copy is "library.unreadable.json" beside it).
    using LoadReport = StoredFileLoad;

    explicit LibraryStore(QString fileURL);

    // "library.json" in the application's support folder.
    static QString defaultFileURL();
    // Never fails: a missing file is an empty list; an undecodable or oversized one is copied
    // aside as "library.unreadable.json" first, then read as empty; one that is there but cannot
    // be read is an empty list too, and `report` says so.
    static QList<LibraryEntry> load(const QString& fileURL, LoadReport* report = nullptr);
    const LoadReport& loadReport() const { return loadReport_; }
    // Writes `entries` atomically (mode 0600, folder 0700); a failure is logged and reported to
    // `onSaveFailed`. Writes nothing while the file found at start could not be read.
    void save();
    // Told once, on the main thread, the first time a save fails, with the system's words.
    std::function<void(const QString& error)> onSaveFailed;

    const QString& fileURL() const { return fileURL_; }
    // Read by everyone; replaced directly only by self-tests before trimToCap.
    QList<LibraryEntry> entries;

    QList<LibraryEntry> shelfEntries() const;
    std::optional<LibraryEntry> entry(const QUuid& id) const;
    std::optional<LibraryEntry> entry(const QString& path) const;
    static ResumePoint resumePoint(const std::optional<LibraryEntry>& row,
                                   const QStringList& sections);
    LibraryEntry recordOpen(const ImportedDocument& document, const QString& documentPath,
                            const ResumePoint& resume);
    void updatePosition(const QUuid& id, qint64 section, std::optional<qint64> offset);
    void markFinished(const QUuid& id);
    void toggleStar(const QUuid& id);
    void setAudiobook(const QUuid& id, const QString& path);
    void setAudiobookPosition(const QUuid& id, double seconds);
    void removeAudiobook(const QUuid& id);
    void setCoverPath(const QUuid& id, const QString& path);
    void clearList();
    void trimToCap();

    // How many times the file was written; lets tests see that nothing changed.
    int saveCount() const { return saveCount_; }

private:
    LibraryEntry* find(const QUuid& id);
    QString fileURL_;
    LoadReport loadReport_;
    int saveCount_ = 0;
    bool saveFailureTold_ = false;
};

}  // namespace zeto
