#include "diagnostics/GallerySampleData.h"

#include <QTimeZone>
#include <QUuid>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "history/HistoryText.h"
#include "history/ReadingHistoryEntry.h"
#include "history/ReadingHistoryStore.h"
#include "library/AudiobookDurations.h"
#include "library/DocumentCovers.h"

namespace zeto::UIGallery {
namespace {

using K = ReadingHistoryKind;

QList<SampleReading> hebrewReadings() {
    return {
        {0, 9.5 * 3600, "Safari", "com.apple.Safari", K::screen,
         QStringLiteral(u"משרד הבריאות פרסם היום הנחיות חדשות לקראת החורף, ובהן המלצה להתחסן נגד "
                        u"שפעת עד סוף נובמבר. לדברי המשרד, החיסון מומלץ במיוחד לבני 65 ומעלה, "
                        u"לנשים בהריון ולילדים מגיל חצי שנה, ואפשר לקבל אותו בכל סניפי קופות "
                        u"החולים."),
         3.2, std::nullopt},
        {0, 8.9 * 3600, "Mail", "com.apple.mail", K::selection,
         QStringLiteral(u"היי נועה, מצרפת את הסיכום מהפגישה של יום שלישי. אשמח להערות שלך עד סוף "
                        u"השבוע כדי שנוכל לסגור את הגרסה הסופית לפני ההגשה."),
         0.8, std::nullopt},
        {0, 8.2 * 3600, "Preview", "com.apple.Preview", K::translation,
         QStringLiteral(u"הוועדה תבחן את כל הבקשות שיוגשו עד המועד האחרון. מועמדים שבקשתם תאושר "
                        u"יוזמנו לראיון אישי בחודש הבא."),
         0.6, std::nullopt},
        {1, 21.3 * 3600, std::nullopt, std::nullopt, K::document,
         QStringLiteral(u"כשהייתי בן שש ראיתי פעם תמונה נפלאה בספר על היער הקדמון. התמונה הראתה "
                        u"נחש בואה שבלע חיה טורפת, ואני ציירתי אחריה את הציור הראשון שלי."),
         24, QStringLiteral(u"הנסיך הקטן")},
        {1, 13.75 * 3600, "Safari", "com.apple.Safari", K::region,
         QStringLiteral("Accessibility is not a feature, it is a property of everything you "
                        "build. Start with the people who need it most, and everyone else "
                        "benefits too."),
         0.5, std::nullopt},
        {3, 18 * 3600, "Notes", "com.apple.Notes", K::selection,
         // A selection of a Hebrew paragraph and an English one: each keeps its direction.
         QStringLiteral(u"לקנות חלב, לחם ותפוחים. להתקשר לסבתא לפני שבת.\n"
                        u"Call the plumber about the kitchen sink."),
         0.2, std::nullopt},
        {4, 10.5 * 3600, "Microsoft Word", "com.microsoft.Word", K::screen,
         QStringLiteral(u"פרק שלישי: ממצאי המחקר מראים כי קריאה בקול רם משפרת את ההבנה של טקסטים "
                        u"ארוכים, במיוחד אצל קוראים עם דיסלקציה."),
         12, std::nullopt},
    };
}

QList<SampleReading> englishReadings() {
    QList<SampleReading> rows = hebrewReadings();
    rows[0].text = QStringLiteral(
        "The city council approved the new cycling plan on Tuesday, adding forty kilometres of "
        "protected lanes over the next three years. Work on the first stretch, along the river, "
        "is expected to begin in the spring.");
    rows[1].text = QStringLiteral(
        "Hi Sam, attached are the notes from Tuesday's meeting. Could you send me your comments "
        "by Friday, so that we can close the final version before the deadline?");
    rows[2].text = QStringLiteral(
        "The committee will review every application submitted before the deadline. Successful "
        "candidates will be invited to an interview next month.");
    rows[3].text = QStringLiteral(
        "Call me Ishmael. Some years ago, never mind how long precisely, having little or no "
        "money in my purse, and nothing particular to interest me on shore.");
    rows[3].documentTitle = QStringLiteral("Moby Dick");
    rows[4].text = QStringLiteral(
        u"משרד הבריאות פרסם היום הנחיות חדשות לקראת החורף, ובהן המלצה להתחסן נגד שפעת.");
    rows[5].text = QStringLiteral("Milk, bread and apples. Call grandma before the weekend.");
    rows[6].text = QStringLiteral(
        "Chapter three: the findings show that reading aloud improves comprehension of long "
        "texts, especially for readers with dyslexia.");
    return rows;
}

QString audiobookMeta(double seconds) {
    const QString duration = formatAudiobookDuration(seconds, Localization::shared().language);
    return localizedString(QStringLiteral("Audiobook")) + QStringLiteral(u" · ") + duration;
}

QString sectionMeta(int section, int of) {
    return formatted(localizedString(QStringLiteral("Section %d of %d")), {section, of});
}

LibraryBook book(const QString& title, const QString& meta, bool starred, bool audiobook,
                 std::optional<double> progress, bool openable) {
    LibraryBook b;
    b.id = QUuid::createUuid();
    b.title = title;
    b.cover = drawnCoverImage(title);
    b.meta = meta;
    b.isStarred = starred;
    b.hasAudiobook = audiobook;
    if (audiobook)
        b.audiobookURL =
            QUrl::fromLocalFile(QStringLiteral("/tmp/") + title + QStringLiteral(".mp3"));
    b.progress = progress;
    b.isOpenable = openable;
    b.status = LibraryBook::Status::ready();
    return b;
}

}  // namespace

QList<SampleReading> sampleReadings() {
    return Localization::shared().language == AppLanguage::hebrew ? hebrewReadings()
                                                                  : englishReadings();
}

QList<LibraryBook> sampleBooks() {
    return {
        book(QStringLiteral(u"הנסיך הקטן"), audiobookMeta(8040), true, true, 0.35, true),
        book(QStringLiteral(u"מסע אל מעבר לים התיכון: יומנם של שלושה דורות במשפחה אחת"),
             sectionMeta(3, 12), true, false, 0.17, true),
        book(QStringLiteral("Moby Dick"), audiobookMeta(75840), false, true, std::nullopt, true),
        book(QStringLiteral(u"ספר בראשית"), localizedString(QStringLiteral("Finished")), true,
             false, 1.0, true),
        book(QStringLiteral(
                 "The Remarkable and Entirely True Story of a Reader Who Listened to Everything"),
             sectionMeta(1, 40), false, false, std::nullopt, true),
        book(QStringLiteral(u"שלום עולם"), localizedString(QStringLiteral("File not found")), false,
             false, std::nullopt, false),
    };
}

LibraryBook convertingBook(const QString& title, double fraction) {
    LibraryBook b = book(title, QString(), false, false, std::nullopt, true);
    const int percent = int(std::round(fraction * 100));
    b.meta = formatted(localizedString(QStringLiteral("Converting… %d%%")), {percent});
    b.status = LibraryBook::Status::converting(fraction);
    return b;
}

std::shared_ptr<ReadingHistoryStore> emptyHistoryStore() {
    return std::make_shared<ReadingHistoryStore>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
}

std::shared_ptr<ReadingHistoryStore> sampleHistoryStore(const QDateTime& now) {
    auto store = emptyHistoryStore();
    const QDate today = now.date();
    const QList<SampleReading> rows = sampleReadings();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        ReadingHistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.startedAt =
            QDateTime(today.addDays(-row->daysAgo), QTime(0, 0)).addMSecs(qint64(row->time * 1000));
        entry.sourceAppName = row->app;
        entry.sourceBundleID = row->bundleID;
        entry.kind = row->kind;
        entry.documentTitle = row->documentTitle;
        entry.characterCount = row->text.size();
        entry.wordCount = countWords(row->text);
        entry.wordsHeard = qint64(row->minutes * 150);
        entry.duration = row->minutes * 60;
        entry.engine = QStringLiteral("apple");
        entry.snippet = historySnippet(row->text, 300);
        entry.rereadText = rereadableText(row->text, 4000);  // as the recorder keeps it
        if (row->kind == ReadingHistoryKind::document)
            entry.libraryEntryID = QUuid::createUuid();
        store->record(entry, true);
    }
    return store;
}

QDateTime referenceMoment() {
    return QDateTime(QDate(2026, 3, 18), QTime(9, 40));
}

}  // namespace zeto::UIGallery
