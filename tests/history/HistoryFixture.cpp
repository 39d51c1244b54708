/*
 * Supplies sample data for history and home screens: reading entries, books with drawn covers,
 * hotkey labels and a temporary time zone. Entry times are laid out as Jerusalem wall-clock times
 * around one fixed reference moment and stored in UTC. The same texts, times and durations
 * therefore come back on every call, while the identifiers are new each time. Code that groups
 * entries by local day needs the Jerusalem zone in force, which the clock object sets for as long
 * as it lives.
 */
#include "history/HistoryFixture.h"

#include <QLinearGradient>
#include <QPainter>
#include <ctime>

#include "history/HistoryText.h"

namespace zeto::test {

namespace {

// Derives the counts, snippet and reread text from the one text, so an entry cannot contradict
// itself. Fields that only some kinds need, such as a document title, are left for the caller to
// set.
ReadingHistoryEntry make(const QDateTime& at, ReadingHistoryKind kind, const QString& text,
                         std::optional<QString> app, std::optional<QString> bundle,
                         double duration) {
    ReadingHistoryEntry e;
    // Random on every call, so entries from two calls never compare equal by ID.
    e.id = QUuid::createUuid();
    e.startedAt = at;
    e.sourceAppName = std::move(app);
    e.sourceBundleID = std::move(bundle);
    e.kind = kind;
    e.characterCount = text.size();
    e.wordCount = countWords(text);
    // The entry counts as heard to the end.
    e.wordsHeard = e.wordCount;
    e.duration = duration;
    e.engine = QStringLiteral("apple");
    e.snippet = historySnippet(text, 300);
    // A document keeps no text to reread; other kinds go through rereadableText with a limit of
    // 4000, far above the snippet's 300.
    e.rereadText = kind == ReadingHistoryKind::document ? QString() : rereadableText(text, 4000);
    return e;
}

// A vertical gradient with two translucent white bars in place of title lines. Both bars start 10
// pixels in, and the upper one, 68 wide, leaves the same margin on the right of the 88-pixel
// image.
QImage cover(QColor top, QColor bottom) {
    QImage image(88, 125, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 125);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(10, 20, 68, 6), QColor(255, 255, 255, 200));
    painter.fillRect(QRect(10, 32, 50, 6), QColor(255, 255, 255, 160));
    return image;
}

}  // namespace

// In Jerusalem this moment is 17:13 local time, so the newest fixture entry, at 16:58, already
// lies in the past.
QDateTime historyReferenceDate() {
    return QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);
}

// Returns the entries newest first. When adding one, keep it in its place by time, since nothing
// sorts the list afterwards.
QList<ReadingHistoryEntry> historyFixture() {
    const QTimeZone zone("Asia/Jerusalem");
    const QDate today = historyReferenceDate().toTimeZone(zone).date();
    // Takes local wall-clock time and converts it to UTC. With the zone three hours ahead at the
    // reference date, 00:01 today is stored as 21:01 of the previous UTC day, so grouping by UTC
    // date would put it under the wrong heading.
    auto at = [&](int daysBack, int hour, int minute) {
        return QDateTime(today.addDays(-daysBack), QTime(hour, minute), zone).toUTC();
    };
    const QString editor = QStringLiteral("Text Editor");
    const QString editorID = QStringLiteral("org.gnome.TextEditor");
    const QString firefox = QStringLiteral("Firefox");
    const QString firefoxID = QStringLiteral("firefox-esr");
    QList<ReadingHistoryEntry> out;
    out << make(at(0, 16, 58), ReadingHistoryKind::selection,
                QString::fromUtf8("השמש שקעה מאחורי ההרים, והעיר כולה התמלאה באור כתום ורך. "
                                  "ילדים רצו ברחובות בדרכם הביתה, וריח של לחם טרי עלה מהמאפייה "
                                  "שבפינת הרחוב."),
                editor, editorID, 95);
    out << make(at(0, 15, 40), ReadingHistoryKind::translation,
                QStringLiteral("The museum opens at nine and the guided tour starts at ten."),
                firefox, firefoxID, 12);
    auto book = make(at(0, 12, 5), ReadingHistoryKind::document,
                     QStringLiteral("Chapter One. It was a bright cold day in April, and the "
                                    "clocks were striking thirteen."),
                     std::nullopt, std::nullopt, 1830);
    // Set by hand because make has no parameters for them. The library ID is freshly made too, so
    // it matches no book from bookFixture, although the title is the same.
    book.documentTitle = QStringLiteral("The Long Road Home: A Novel in Three Parts");
    book.libraryEntryID = QUuid::createUuid();
    out << book;
    out << make(at(0, 9, 12), ReadingHistoryKind::screen,
                QStringLiteral("Quarterly report — revenue grew 12% over the previous quarter."),
                QStringLiteral("Document Viewer"), QStringLiteral("org.gnome.Evince"), 45);
    // One minute after local midnight; with the 23:59 entry that follows, it brackets the change
    // of day.
    out << make(at(0, 0, 1), ReadingHistoryKind::text,
                QString::fromUtf8("היי, אני ZetoReader. סמנו טקסט בכל אפליקציה."), std::nullopt,
                std::nullopt, 6);
    // Starts at 23:59 and lasts 240 seconds, so it ends at 00:03 on the next day while its start
    // belongs to the day before.
    out << make(at(1, 23, 59), ReadingHistoryKind::region,
                QString::fromUtf8("בשעה 23:59 התחילה ההקראה הזאת ונגמרה אחרי חצות."), firefox,
                firefoxID, 240);
    out << make(at(1, 18, 30), ReadingHistoryKind::selection,
                QStringLiteral("Remember to water the plants before you leave."), editor, editorID,
                29.9);
    // 3630 seconds is one hour and thirty seconds, the only duration here above an hour.
    out << make(at(1, 8, 15), ReadingHistoryKind::selection,
                QStringLiteral("Mixed line: שלום and hello in one sentence."), editor, editorID,
                3630);
    // The loop below cycles through these four. Its 32 entries fall on days 2 to 12 back, at
    // 20:10, 17:10 and 14:10, and the last day gets only two. Odd indexes pair the Hebrew samples
    // with the editor, even ones the English samples with the browser.
    const QStringList samples{
        QStringLiteral("A short note about the weather tomorrow."),
        QString::fromUtf8("רשימת קניות: חלב, לחם, ביצים ותפוחים."),
        QStringLiteral("Meeting notes: discuss the budget and the new hires."),
        QString::fromUtf8("הפגישה נדחתה ליום חמישי בשעה עשר בבוקר."),
    };
    // Earlier this year: three a day, going back.
    for (int i = 0; i < 32; ++i)
        out << make(at(2 + i / 3, 20 - 3 * (i % 3), 10), ReadingHistoryKind::selection,
                    samples[i % samples.size()], i % 2 ? editor : firefox,
                    i % 2 ? editorID : firefoxID, 60 + i * 7);
    // A fixed calendar date, unlike the others, which follow the reference date. If that date
    // moves to another year, this one must move too, or it no longer falls in the year before.
    out << make(
        QDateTime(QDate(2025, 12, 30), QTime(21, 0), zone).toUTC(), ReadingHistoryKind::selection,
        QStringLiteral("Last year's entry: happy new year to everyone."), firefox, firefoxID, 120);
    return out;
}

// The optional fraction covers its edge cases: absent, 0.004, which rounds to 0 as a whole
// percentage, two middle values, and exactly 1.0. Only the first book sets the first flag, and
// only the one being converted sets the last.
QList<HomeBook> bookFixture() {
    return {
        {QUuid::createUuid(), QStringLiteral("The Long Road Home: A Novel in Three Parts"),
         cover(QColor(0x2f6fde), QColor(0x173a7a)), QStringLiteral("EPUB · 12 chapters"), true,
         true, 0.42, false},
        {QUuid::createUuid(), QString::fromUtf8("אגדות ארץ ישראל"),
         cover(QColor(0xde7a2f), QColor(0x7a3a17)), QString::fromUtf8("PDF · 220 עמודים"), false,
         true, std::nullopt, false},
        {QUuid::createUuid(), QStringLiteral("Finished Book"), cover(Qt::gray, Qt::darkGray),
         QStringLiteral("DOCX"), false, true, 1.0, false},
        {QUuid::createUuid(), QStringLiteral("Being Converted"), cover(Qt::green, Qt::darkGreen),
         QStringLiteral("PDF"), false, true, 0.2, true},
        {QUuid::createUuid(), QStringLiteral("Field Guide to Birds"),
         cover(QColor(0x2fa86b), QColor(0x175a3a)), QStringLiteral("PDF · 96 pages"), false, true,
         0.004, false},
    };
}

// Appends the modifier symbols in the fixed order control, option, shift, command, whatever the
// key. Key code 15 with control and shift gives ⌃⇧R; a code not in the table, such as 99, gives
// Key99.
QString fixtureHotkeyText(const Hotkey& key) {
    static const QHash<std::uint32_t, QString> names{
        {15, QStringLiteral("R")}, {14, QStringLiteral("E")},     {17, QStringLiteral("T")},
        {1, QStringLiteral("S")},  {49, QStringLiteral("Space")}, {0, QStringLiteral("A")}};
    QString out;
    if (key.carbonModifiers & Hotkey::controlKey)
        out += QChar(0x2303);
    if (key.carbonModifiers & Hotkey::optionKey)
        out += QChar(0x2325);
    if (key.carbonModifiers & Hotkey::shiftKey)
        out += QChar(0x21E7);
    if (key.carbonModifiers & Hotkey::cmdKey)
        out += QChar(0x2318);
    return out + names.value(key.keyCode, QStringLiteral("Key%1").arg(key.keyCode));
}

// The old value is read before it is overwritten, and whether it was set at all is kept apart,
// because qgetenv returns an empty array for an unset variable. The change affects the whole
// process, so nested clocks must be destroyed in reverse order.
JerusalemClock::JerusalemClock() : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", "Asia/Jerusalem");
    tzset();
}

// Unsets the variable if it was not there before, since an empty TZ is not the same as none.
JerusalemClock::~JerusalemClock() {
    if (had_)
        qputenv("TZ", previous_);
    else
        qunsetenv("TZ");
    // The C library keeps its own copy of the zone and would go on using Jerusalem time without
    // this call.
    tzset();
}

}  // namespace zeto::test
