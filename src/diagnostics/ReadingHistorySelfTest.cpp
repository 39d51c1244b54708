/*
 * Plays short invented readings into a history store and compares the entries, day totals and
 * weekly sums that result. Store checks hand ready-made entries to record, whose second argument
 * decides whether the entry is kept or just counted. Recorder checks go through begin,
 * beginSection and finish, with time they move by hand, so durations come out exact. run calls the
 * checks in turn; no store is shared between them, so their order does not matter.
 */
#include "diagnostics/ReadingHistorySelfTest.h"

#include <QDir>
#include <QList>
#include <QUuid>
#include <functional>

#include "diagnostics/ConsoleOutput.h"
#include "history/HistoryText.h"
#include "history/ReadingHistoryRecorder.h"
#include "history/ReadingHistoryStore.h"
#include "platform/paths/AppPaths.h"

namespace zeto::ReadingHistorySelfTest {

namespace {

using Store = ReadingHistoryStore;

std::unique_ptr<Store> memoryStore() {
    return std::make_unique<Store>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
}

QList<QUuid> ids(const Store& store) {
    QList<QUuid> out;
    for (const auto& e : store.entries()) out.append(e.id);
    return out;
}

// The clock is captured by pointer, so it must outlive the recorder. With a null clock the time is
// always referenceDate(), so no time passes during a read.
ReadingHistoryRecorder recorderOn(
    Store& store, const Clock* clock, std::function<bool()> keep = [] { return true; }) {
    return ReadingHistoryRecorder(store, std::move(keep),
                                  [clock] { return clock ? clock->now : referenceDate(); });
}

const QString apple = QStringLiteral("apple");

// Recorded at 0, 60 and -60 seconds but expected as 60, 0, -60: order follows startedAt, not
// arrival.
bool appendKeepsNewestFirst() {
    auto s = memoryStore();
    const auto a = entry(0), b = entry(60), c = entry(-60);
    for (const auto& e : {a, b, c}) s->record(e, true);
    return ids(*s) == QList<QUuid>{b.id, a.id, c.id};
}

// Size alone would not show which end was trimmed, so the entry from second 524, the last
// recorded, must still be first.
bool capAtTheEntryLimit() {
    auto s = memoryStore();
    for (int i = 0; i < 525; ++i) s->record(entry(i), true);
    return s->entries().size() == Store::kMaxEntries &&
           s->entries().first().startedAt == referenceDate().addSecs(524);
}

bool dailyBucketsAndWeek() {
    auto s = memoryStore();
    s->record(entry(0, QString::fromUtf8("שלום עולם"), ReadingHistoryKind::screen, 300, 120), true);
    s->record(entry(600, QString::fromUtf8("שלום עולם"), ReadingHistoryKind::selection, 50, 60),
              true);
    s->record(entry(-86400, QString::fromUtf8("שלום עולם"), ReadingHistoryKind::region, 10, 30),
              true);
    s->record(
        entry(-10 * 86400, QString::fromUtf8("שלום עולם"), ReadingHistoryKind::screen, 999, 999),
        true);
    // The reference day gets 120 + 60 = 180 seconds and 300 + 50 = 350 words. A selection counts
    // as a reading but not as a page, hence one page. Older days were recorded later, so last()
    // also relies on date order.
    const ReadingDayStats& today = s->days().last();
    const bool dayOk =
        today.seconds == 180 && today.words == 350 && today.pages == 1 && today.readings == 2;
    // The day before adds 30 seconds, 10 words and a page, since a region counts as one: 210, 360
    // and 2. The reading ten days back must stay out of the sums.
    const ReadingWeekSummary week = s->weekSummary(referenceDate().addSecs(700));
    const bool weekOk =
        week.days.size() == 7 && week.seconds == 210 && week.words == 360 && week.pages == 2;
    auto s2 = memoryStore();
    for (int i = 0; i < 95; ++i)
        s2->record(entry(qint64(i) * 86400, QString::fromUtf8("שלום עולם"),
                         ReadingHistoryKind::screen, 100, 60),
                   false);
    return dayOk && weekOk && s2->days().size() == Store::kMaxDays;
}

bool toggleOffKeepsTotals() {
    auto s = memoryStore();
    bool on = false;
    ReadingHistoryRecorder r = recorderOn(*s, nullptr, [&on] { return on; });
    const ReadingSourceApp safari{QStringLiteral("Safari"), std::nullopt};
    r.begin(ReadingHistoryKind::screen, safari, apple);
    r.beginSection(QString::fromUtf8("אחת שתיים שלוש"));
    r.finish();
    // With keeping off, the read leaves no entry but still counts as a reading and a page, even
    // with no time elapsed.
    const bool firstOk = s->entries().isEmpty() && !s->days().isEmpty() &&
                         s->days().first().readings == 1 && s->days().first().pages == 1;
    on = true;
    r.begin(ReadingHistoryKind::screen, safari, apple);
    r.beginSection(QString::fromUtf8("ארבע"));
    r.finish();
    return firstOk && s->entries().size() == 1 && s->days().first().readings == 2;
}

bool clearEmptiesEverything() {
    auto s = memoryStore();
    s->record(entry(0), true);
    s->record(entry(10), false);
    s->clear();
    const ReadingWeekSummary week = s->weekSummary(referenceDate());
    return s->entries().isEmpty() && s->days().isEmpty() && week.seconds < 1 && week.words == 0 &&
           week.pages == 0;
}

bool deleteKeepsTotals() {
    auto s = memoryStore();
    const auto a = entry(0), b = entry(10);
    s->record(a, true);
    s->record(b, true);
    s->deleteEntry(b.id);
    return ids(*s) == QList<QUuid>{a.id} && s->days().first().readings == 2;
}

bool writtenAndReadBack() {
    const QString folder = paths::temporaryFolder() +
                           QStringLiteral("zetoreader-history-selftest-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString file = folder + QStringLiteral("/reading-history.json");
    bool ok = false;
    {
        Store s1(file, QTimeZone::systemTimeZone(), 60);
        const ReadingHistoryEntry e = entry(0, QString::fromUtf8("קראתי את זה בבוקר"));
        s1.record(e, true);
        // s2 loads the same file, so the write must be complete before s2 is constructed.
        s1.flushAndWait();
        Store s2(file, QTimeZone::systemTimeZone(), 0.5);
        ok = s2.entries() == QList<ReadingHistoryEntry>{e} && s2.days() == s1.days();
    }
    // Both stores are destroyed by now, so neither is still using the folder, and it is removed
    // whether or not the comparison held.
    QDir(folder).removeRecursively();
    return ok;
}

bool snippetsCutAtWords() {
    const QString word = QString::fromUtf8("מילה");
    const QString l = QStringList(200, word).join(QLatin1Char(' '));
    // Six four-letter words with five spaces make 29 characters and a seventh would make 34, so
    // the longest whole-word cut within 30 is 29. The ellipsis is not part of that limit, so it is
    // chopped before measuring.
    const QString snippet = historySnippet(l, 30);
    bool ok = snippet.endsWith(QChar(0x2026)) && characterCount(snippet.chopped(1)) <= 30;
    for (const QString& piece : snippet.chopped(1).split(QLatin1Char(' ')))
        ok = ok && piece == word;
    const QString reread = rereadableText(l, 33);
    ok = ok && characterCount(reread) <= 33;
    for (const QString& piece : reread.split(QLatin1Char(' '))) ok = ok && piece == word;
    // Line breaks collapse to one space; vowel points and punctuation neither split nor add words,
    // and a number counts as one. Offset 5 lies inside "two", which starts at 4, and a word
    // already begun counts as heard.
    return ok &&
           historySnippet(QString::fromUtf8("קצר\n\nמאוד"), 300) == QString::fromUtf8("קצר מאוד") &&
           countWords(QString::fromUtf8("שָׁלוֹם, world! 42")) == 3 &&
           ReadingHistoryRecorder::wordsHeard(QStringLiteral("one two three"), 5) == 2;
}

bool pausesAreNotListening() {
    auto s = memoryStore();
    Clock clock;
    ReadingHistoryRecorder r = recorderOn(*s, &clock);
    r.begin(ReadingHistoryKind::region, std::nullopt, apple);
    clock.now = clock.now.addSecs(5);
    r.beginSection(QStringLiteral("one two three four"));
    clock.now = clock.now.addSecs(10);
    r.updatePlayback(true, true);
    clock.now = clock.now.addSecs(100);
    r.updatePlayback(true, false);
    clock.now = clock.now.addSecs(20);
    r.finish();
    // Of the 135 seconds that pass, the 5 before the section and the 100 paused are left out: 10 +
    // 20 = 30. startedAt is the start of the section, not the call to begin.
    return !s->entries().isEmpty() && s->entries().first().duration == 30 &&
           s->entries().first().startedAt == referenceDate().addSecs(5);
}

bool stoppedReadCountsWordsHeard() {
    auto s = memoryStore();
    Clock clock;
    ReadingHistoryRecorder r = recorderOn(*s, &clock);
    r.begin(ReadingHistoryKind::selection, std::nullopt, apple);
    r.beginSection(QStringLiteral("one two three four five"));
    clock.now = clock.now.addSecs(2);
    r.noteSpokenRange(TextRange{8, 5});  // "three" ends at 13
    r.finish();
    if (s->entries().isEmpty())
        return false;
    // Hearing stopped at offset 13, so three of five words count, but the text kept for rereading
    // is the whole section.
    const ReadingHistoryEntry& e = s->entries().first();
    return e.wordsHeard == 3 && e.wordCount == 5 &&
           e.rereadText == QStringLiteral("one two three four five");
}

bool noTextNoEntry() {
    auto s = memoryStore();
    ReadingHistoryRecorder r = recorderOn(*s, nullptr);
    r.begin(ReadingHistoryKind::screen, std::nullopt, apple);
    r.finish();
    return s->entries().isEmpty() && s->days().isEmpty();
}

bool supersededReadIsRecorded() {
    auto s = memoryStore();
    Clock clock;
    ReadingHistoryRecorder r = recorderOn(*s, &clock);
    r.begin(ReadingHistoryKind::document, std::nullopt, apple, QStringLiteral("Book"),
            QUuid::createUuid());
    r.beginSection(QStringLiteral("section one"));
    clock.now = clock.now.addSecs(3);
    // Another section continues the same read, so the entry sums both: 11 + 17 = 28 characters and
    // 3 + 3 = 6 seconds.
    r.beginSection(QStringLiteral("section two words"));
    clock.now = clock.now.addSecs(3);
    // No finish is called: beginning another read must itself record the document, while the new,
    // still open read adds no entry.
    r.begin(ReadingHistoryKind::screen, std::nullopt, apple);
    if (s->entries().size() != 1)
        return false;
    const ReadingHistoryEntry& e = s->entries().first();
    return e.kind == ReadingHistoryKind::document && e.duration == 6 && e.characterCount == 28 &&
           e.rereadText.isEmpty() && e.documentTitle == QStringLiteral("Book");
}

}  // namespace

QDateTime referenceDate() {
    static const QDateTime t = QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);
    return t;
}

// The word count comes from the argument, not from text, so the two-word default text counts as
// 100 and sums stay easy to predict. Each call makes a new id, so equal arguments still give
// distinct entries.
ReadingHistoryEntry entry(qint64 at, const QString& text, ReadingHistoryKind kind, qint64 words,
                          double duration) {
    ReadingHistoryEntry e;
    e.id = QUuid::createUuid();
    e.startedAt = referenceDate().addSecs(at);
    e.sourceAppName = QStringLiteral("Safari");
    e.sourceBundleID = QStringLiteral("com.apple.Safari");
    e.kind = kind;
    e.characterCount = text.size();
    e.wordCount = words;
    e.wordsHeard = words;
    e.duration = duration;
    e.engine = QStringLiteral("apple");
    e.snippet = historySnippet(text, 300);
    e.rereadText = rereadableText(text, 4000);
    return e;
}

bool run() {
    printLine(QString());
    printLine(QStringLiteral(u"── Reading history ") + QString(33, QChar(0x2500)));
    const QList<std::pair<QString, std::function<bool()>>> checks{
        {QStringLiteral("append keeps newest first"), appendKeepsNewestFirst},
        {QStringLiteral("cap at %1 entries").arg(Store::kMaxEntries), capAtTheEntryLimit},
        {QStringLiteral("daily buckets add up, week summary"), dailyBucketsAndWeek},
        {QStringLiteral("toggle off keeps totals, no entry"), toggleOffKeepsTotals},
        {QStringLiteral("clear empties entries and totals"), clearEmptiesEverything},
        {QStringLiteral("delete keeps the day's totals"), deleteKeepsTotals},
        {QStringLiteral("written atomically and read back"), writtenAndReadBack},
        {QStringLiteral("snippets cut at a word boundary"), snippetsCutAtWords},
        {QStringLiteral("recorder: pauses are not listening time"), pausesAreNotListening},
        {QStringLiteral("recorder: stopped read counts words heard"), stoppedReadCountsWordsHeard},
        {QStringLiteral("recorder: no text, no entry"), noTextNoEntry},
        {QStringLiteral("recorder: superseded read is recorded"), supersededReadIsRecorded},
    };
    int failures = 0;
    // A failure is counted but does not end the loop, so the remaining checks still run and print.
    for (const auto& [label, check] : checks) {
        const bool ok = check();
        if (!ok)
            ++failures;
        printLine(QStringLiteral("  ") + (ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL")) +
                  QLatin1Char(' ') + label);
    }
    return failures == 0;
}

}  // namespace zeto::ReadingHistorySelfTest
