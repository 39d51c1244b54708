/*
 * Accumulates one read in active_ and hands the result to the store when it ends. begin() opens a
 * read, beginSection() and noteSpokenRange() add text and progress, and updatePlayback() turns
 * state changes into running or paused time. finish() takes the accumulated state out, totals it
 * and records one entry, or nothing when no text was begun. Times come from clock_, so a
 * substituted clock controls the whole measurement.
 */
#include "history/ReadingHistoryRecorder.h"

#include "history/HistoryText.h"
#include "history/ReadingHistoryStore.h"

namespace zeto {

namespace {
double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return static_cast<double>(from.msecsTo(to)) / 1000.0;
}
}  // namespace

ReadingHistoryRecorder::ReadingHistoryRecorder(ReadingHistoryStore& store,
                                               KeepsEntries keepsEntries, Clock clock)
    : store_(store), keepsEntries_(std::move(keepsEntries)), clock_(std::move(clock)) {}

void ReadingHistoryRecorder::begin(ReadingHistoryKind kind, std::optional<ReadingSourceApp> source,
                                   const QString& engine, std::optional<QString> documentTitle,
                                   std::optional<QUuid> libraryEntryID) {
    finish();
    Active a;
    a.id = QUuid::createUuid();
    a.kind = kind;
    a.source = std::move(source);
    a.engine = engine;
    a.documentTitle = std::move(documentTitle);
    a.libraryEntryID = libraryEntryID;
    active_ = std::move(a);
}

void ReadingHistoryRecorder::beginSection(const QString& text) {
    if (!active_)
        return;
    Active& a = *active_;
    const QDateTime now = clock_();
    // A further section means the previous one is taken as heard to its end, so its words are
    // banked before sectionText is replaced.
    if (a.firstText) {
        a.wordsBeforeSection += countWords(a.sectionText);
    } else {
        a.firstText = text;
        a.startedAt = now;
    }
    a.sectionText = text;
    // Offsets count within one section's text; one left from the previous section would be applied
    // to the new text.
    a.lastSpokenOffset.reset();
    a.characters += text.size();
    a.words += countWords(text);
    if (!a.runningSince)
        a.runningSince = now;
}

void ReadingHistoryRecorder::noteSpokenRange(TextRange range) {
    if (active_ && active_->firstText)
        active_->lastSpokenOffset = qsizetype(range.location) + range.length;
}

void ReadingHistoryRecorder::updatePlayback(bool isActive, bool isPaused) {
    if (!active_)
        return;
    Active& a = *active_;
    if (!isActive) {
        // Before its first text a read is still acquiring (capture, recognition, vocalisation):
        // a state change then is no end of it, and the text that follows belongs to it.
        if (a.firstText)
            finish();
        return;
    }
    const QDateTime now = clock_();
    if (isPaused) {
        // Banking the stretch and clearing its start makes a repeated pause notice add nothing.
        if (a.runningSince) {
            a.listened += secondsBetween(*a.runningSince, now);
            a.runningSince.reset();
        }
    } else if (!a.runningSince && a.firstText) {
        a.runningSince = now;
    }
}

// Extends the offset to the end of the word it falls in. In "one two three", offset 5 lies inside
// "two", moves to 7 and gives two words; offset 3 is already on a space and gives one. Offsets
// outside the text are clamped to it.
qint64 ReadingHistoryRecorder::wordsHeard(const QString& text, qsizetype upTo) {
    qsizetype end = std::clamp<qsizetype>(upTo, 0, text.size());
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    return countWords(text.left(end));
}

void ReadingHistoryRecorder::finish() {
    // Emptying active_ first means a second finish() finds nothing and cannot record the read
    // twice.
    std::optional<Active> taken = std::exchange(active_, std::nullopt);
    if (!taken || !taken->firstText || !taken->startedAt)
        return;
    const Active& a = *taken;
    double listened = a.listened;
    if (a.runningSince)
        listened += secondsBetween(*a.runningSince, clock_());
    qint64 heardNow = 0;
    // Without a spoken range, a second of listening counts the whole section as heard: 0.9 s gives
    // no words of it, 1.0 s gives them all.
    if (a.lastSpokenOffset)
        heardNow = wordsHeard(a.sectionText, *a.lastSpokenOffset);
    else if (listened >= 1.0)
        heardNow = countWords(a.sectionText);

    ReadingHistoryEntry entry;
    entry.id = a.id;
    entry.startedAt = *a.startedAt;
    if (a.source) {
        entry.sourceAppName = a.source->name;
        entry.sourceBundleID = a.source->bundleID;
    }
    entry.kind = a.kind;
    entry.characterCount = a.characters;
    entry.wordCount = a.words;
    entry.wordsHeard = a.wordsBeforeSection + heardNow;
    // A clock set back during the read can make the sum negative; it is then stored as 0.
    entry.duration = listened > 0 ? listened : 0;
    entry.engine = a.engine;
    entry.snippet = historySnippet(*a.firstText, kSnippetLimit);
    entry.rereadText = a.kind == ReadingHistoryKind::document
                           ? QString()
                           : rereadableText(*a.firstText, kRereadLimit);
    entry.documentTitle = a.documentTitle;
    entry.libraryEntryID = a.libraryEntryID;
    // Enough to fill the preview's paragraphs, each cut with an ellipsis where it is cut.
    if (a.kind == ReadingHistoryKind::document)
        if (const QString opening = rereadableText(*a.firstText, 2 * kSnippetLimit);
            opening.contains(QLatin1Char('\n')))
            entry.documentOpening = opening;
    store_.record(entry, keepsEntries_ ? keepsEntries_() : true);
}

}  // namespace zeto
