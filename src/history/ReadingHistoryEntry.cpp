/*
 * Converts one history entry to and from a JSON object. Writing passes members on in a fixed order
 * and skips empty optionals; reading collects them all through one reader, checks it once, and
 * only then fills in the required fields. A member added to one direction needs its counterpart in
 * the other, or it is lost on the next load.
 */
#include "history/ReadingHistoryEntry.h"

#include <QJsonObject>

#include "history/HistoryJson.h"

namespace zeto {

QByteArray ReadingHistoryEntry::toJson() const {
    historyjson::ObjectWriter w;
    w.member("id", id);
    w.member("startedAt", startedAt);
    // An optional that holds an empty string is still written; only one without a value is
    // skipped.
    if (sourceAppName)
        w.member("sourceAppName", *sourceAppName);
    if (sourceBundleID)
        w.member("sourceBundleID", *sourceBundleID);
    w.member("kind", rawValue(kind));
    w.member("characterCount", characterCount);
    w.member("wordCount", wordCount);
    w.member("wordsHeard", wordsHeard);
    w.member("duration", duration);
    w.member("engine", engine);
    w.member("snippet", snippet);
    w.member("rereadText", rereadText);
    if (documentTitle)
        w.member("documentTitle", *documentTitle);
    if (libraryEntryID)
        w.member("libraryEntryID", *libraryEntryID);
    if (documentOpening)
        w.member("documentOpening", *documentOpening);
    return w.finish();
}

std::optional<ReadingHistoryEntry> ReadingHistoryEntry::fromJson(const QJsonValue& value,
                                                                 QString* error) {
    if (!value.isObject()) {
        if (error)
            *error = QStringLiteral("entry: not an object");
        return std::nullopt;
    }
    historyjson::ObjectReader r(value.toObject(), QStringLiteral("entry"));
    ReadingHistoryEntry e;
    const auto id = r.uuid("id");
    const auto startedAt = r.date("startedAt");
    e.sourceAppName = r.optionalString("sourceAppName");
    e.sourceBundleID = r.optionalString("sourceBundleID");
    const auto kindText = r.string("kind");
    std::optional<ReadingHistoryKind> kind;
    if (kindText) {
        // Text that matches no kind is reported to the reader as a failure, so the check below
        // also covers kind. A kind text that was not read at all skips this step.
        kind = readingHistoryKindFromRawValue(*kindText);
        if (!kind)
            r.fail("kind", "holds an unknown kind");
    }
    const auto characterCount = r.integer("characterCount");
    const auto wordCount = r.integer("wordCount");
    const auto wordsHeard = r.integer("wordsHeard");
    const auto duration = r.number("duration");
    const auto engine = r.string("engine");
    const auto snippet = r.string("snippet");
    const auto rereadText = r.string("rereadText");
    e.documentTitle = r.optionalString("documentTitle");
    e.libraryEntryID = r.optionalUuid("libraryEntryID");
    e.documentOpening = r.optionalString("documentOpening");
    // Nothing required is dereferenced before this point; an entry is returned whole or not at
    // all.
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    e.id = *id;
    e.startedAt = *startedAt;
    e.kind = *kind;
    e.characterCount = *characterCount;
    e.wordCount = *wordCount;
    e.wordsHeard = *wordsHeard;
    e.duration = *duration;
    e.engine = *engine;
    e.snippet = *snippet;
    e.rereadText = *rereadText;
    return e;
}

}  // namespace zeto
