/*
 * Maps each kind to the text stored in history files and back, and tells which kinds count as a
 * page. The reverse lookup searches the list of kinds using the forward mapping, so the texts are
 * spelled in one place only.
 */
#include "history/ReadingHistoryKind.h"

namespace zeto {

QString rawValue(ReadingHistoryKind kind) {
    switch (kind) {
        case ReadingHistoryKind::screen:
            return QStringLiteral("screen");
        case ReadingHistoryKind::region:
            return QStringLiteral("region");
        case ReadingHistoryKind::translation:
            return QStringLiteral("translation");
        case ReadingHistoryKind::selection:
            return QStringLiteral("selection");
        case ReadingHistoryKind::document:
            return QStringLiteral("document");
        case ReadingHistoryKind::text:
            return QStringLiteral("text");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

// Matching is exact and case-sensitive: "screen" gives a kind, "Screen" gives none. A kind absent
// from allReadingHistoryKinds() could be written but not read back.
std::optional<ReadingHistoryKind> readingHistoryKindFromRawValue(const QString& raw) {
    for (ReadingHistoryKind kind : allReadingHistoryKinds())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QList<ReadingHistoryKind> allReadingHistoryKinds() {
    return {ReadingHistoryKind::screen,      ReadingHistoryKind::region,
            ReadingHistoryKind::translation, ReadingHistoryKind::selection,
            ReadingHistoryKind::document,    ReadingHistoryKind::text};
}

bool countsAsPage(ReadingHistoryKind kind) {
    return kind == ReadingHistoryKind::screen || kind == ReadingHistoryKind::region ||
           kind == ReadingHistoryKind::translation;
}

}  // namespace zeto
