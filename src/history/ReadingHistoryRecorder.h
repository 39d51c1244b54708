#pragma once
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "history/ReadingHistoryKind.h"
#include "history/ReadingSourceApp.h"
#include "speech/TextRange.h"

namespace zeto {

class ReadingHistoryStore;

// Follows one read from its announcement to its end (stopped, finished, replaced or at quit) and
// records it: characters and words of every text spoken, how far speech came, and listening time
// without pauses or preparation. Main thread only.
class ReadingHistoryRecorder {
public:
    using KeepsEntries = std::function<bool()>;
    using Clock = std::function<QDateTime()>;

    struct Active {
        QUuid id;
        ReadingHistoryKind kind = ReadingHistoryKind::text;
        std::optional<ReadingSourceApp> source;
        QString engine;
        std::optional<QString> documentTitle;
        std::optional<QUuid> libraryEntryID;
        std::optional<QDateTime> startedAt;
        std::optional<QString> firstText;
        qint64 characters = 0;
        qint64 words = 0;
        qint64 wordsBeforeSection = 0;
        QString sectionText;
        std::optional<qsizetype> lastSpokenOffset;
        double listened = 0;
        std::optional<QDateTime> runningSince;
    };

    static constexpr qsizetype kSnippetLimit = 300;
    static constexpr qsizetype kRereadLimit = 4000;

    // The store must outlive the recorder.
    ReadingHistoryRecorder(ReadingHistoryStore& store, KeepsEntries keepsEntries,
                           Clock clock = &QDateTime::currentDateTimeUtc);

    const std::optional<Active>& active() const { return active_; }

    // Finishes the read in progress, then starts following a new one.
    void begin(ReadingHistoryKind kind, std::optional<ReadingSourceApp> source,
               const QString& engine, std::optional<QString> documentTitle = std::nullopt,
               std::optional<QUuid> libraryEntryID = std::nullopt);
    // Speech of a text of the read begins (the first, or a further section of a document).
    void beginSection(const QString& text);
    // A UTF-16 range of the text being spoken has just been spoken.
    void noteSpokenRange(TextRange range);
    void updatePlayback(bool isActive, bool isPaused);
    // Records the read in progress, if it spoke anything.
    void finish();

    // The words of `text` heard when speech reached UTF-16 offset `upTo` (a word begun counts).
    static qint64 wordsHeard(const QString& text, qsizetype upTo);

private:
    ReadingHistoryStore& store_;
    KeepsEntries keepsEntries_;
    Clock clock_;
    std::optional<Active> active_;
};

}  // namespace zeto
