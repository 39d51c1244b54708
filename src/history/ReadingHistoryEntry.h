#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

#include "history/ReadingHistoryKind.h"

namespace zeto {

// One finished read. The JSON members are the field names, written in declaration order; an
// absent optional is left out.
struct ReadingHistoryEntry {
    QUuid id;
    QDateTime startedAt;  // when its first text began to be spoken
    std::optional<QString> sourceAppName;
    std::optional<QString> sourceBundleID;
    ReadingHistoryKind kind = ReadingHistoryKind::text;
    qint64 characterCount = 0;  // UTF-16 code units
    qint64 wordCount = 0;
    qint64 wordsHeard = 0;
    double duration = 0;  // listening seconds, pauses excluded
    QString engine;
    QString snippet;
    QString rereadText;
    std::optional<QString> documentTitle;
    std::optional<QUuid> libraryEntryID;
    // A document's opening paragraphs, one a line, for its preview: a document is read again
    // from its file, so it keeps no re-read text.
    std::optional<QString> documentOpening;

    bool operator==(const ReadingHistoryEntry&) const = default;

    // Compact JSON; the date keeps whole seconds only.
    QByteArray toJson() const;
    // Fails (with a reason that quotes no value) on a missing or mistyped required member.
    static std::optional<ReadingHistoryEntry> fromJson(const QJsonValue& value,
                                                       QString* error = nullptr);
};

}  // namespace zeto
