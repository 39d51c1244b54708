/*
 * Turns the values behind the home screen into text in the interface language, and finds the icons
 * shown beside them. The language is read anew on each call, so text made after a switch follows
 * it, while text already made does not change. Durations are put together by hand from whole hours
 * and minutes, because Hebrew has word forms for one and two that a number with a unit cannot
 * give. Only the application icons are kept between calls.
 */
#include "history/HomeFormatting.h"

#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "history/HistoryText.h"
#include "platform/x11/DesktopEntries.h"

namespace zeto {

namespace {

bool english() {
    return Localization::shared().language == AppLanguage::english;
}

// The Hebrew short units begin with a space inside the literal, while the English ones sit right
// against the number: "5m". In full Hebrew, one and two are written as words and larger counts as
// digits.
QString unit(qint64 n, DurationUnitsStyle style, bool hours) {
    if (english()) {
        if (style == DurationUnitsStyle::abbreviated)
            return QString::number(n) + (hours ? QStringLiteral("h") : QStringLiteral("m"));
        const QString word = hours
                                 ? (n == 1 ? QStringLiteral("hour") : QStringLiteral("hours"))
                                 : (n == 1 ? QStringLiteral("minute") : QStringLiteral("minutes"));
        return QString::number(n) + QLatin1Char(' ') + word;
    }
    if (style == DurationUnitsStyle::abbreviated)
        return QString::number(n) + (hours ? QStringLiteral(u" שע׳") : QStringLiteral(u" דק׳"));
    if (hours)
        return n == 1   ? QStringLiteral(u"שעה אחת")
               : n == 2 ? QStringLiteral(u"שעתיים")
                        : QString::number(n) + QStringLiteral(u" שעות");
    return n == 1   ? QStringLiteral(u"דקה אחת")
           : n == 2 ? QStringLiteral(u"שתי דקות")
                    : QString::number(n) + QStringLiteral(u" דקות");
}

// "שעה ודקה", "שעתיים ושתי דקות", "3 שעות ו‑20 דקות": after an hour part "one" goes, and the
// conjunction joins a word directly but a number through a no-break hyphen.
QString hebrewHoursAndMinutes(qint64 hours, qint64 minutes) {
    const QString first =
        hours == 1 ? QStringLiteral(u"שעה") : unit(hours, DurationUnitsStyle::full, true);
    const QString second =
        minutes == 1 ? QStringLiteral(u"דקה") : unit(minutes, DurationUnitsStyle::full, false);
    // unit() writes 1 and 2 as words, so those take the conjunction directly; from 3 on the text
    // starts with a digit and needs the hyphen. Callers pass at least one hour and one minute.
    const bool word = minutes <= 2;
    return first + (word ? QStringLiteral(u" ו") : QStringLiteral(u" ו\u2011")) + second;
}

}  // namespace

QLocale interfaceLocale() {
    return english() ? QLocale(QStringLiteral("en")) : QLocale(QStringLiteral("he"));
}

QString homeGreeting(const QDateTime& date, const QTimeZone& calendar) {
    const int hour = date.toTimeZone(calendar).time().hour();
    if (hour >= 5 && hour <= 11)
        return localizedString(QStringLiteral("Good morning"));
    if (hour >= 12 && hour <= 16)
        return localizedString(QStringLiteral("Good afternoon"));
    if (hour >= 17 && hour <= 21)
        return localizedString(QStringLiteral("Good evening"));
    // What is left is 22:00 to 4:59.
    return localizedString(QStringLiteral("Good night"));
}

QString listeningDurationText(double seconds, DurationUnitsStyle style) {
    // Rounding an infinite or NaN value to an integer has no defined result, so such input gives
    // an empty text.
    if (!std::isfinite(seconds))
        return {};
    const bool withHours = seconds >= 3600;
    // Negative times become 0 minutes. 5400 s is 90 minutes and gives 1 h 30 m; 7199 s rounds to
    // 120 minutes and gives 2 h with no minute part.
    const qint64 minutes = std::max<qint64>(0, std::llround(seconds / 60.0));
    const qint64 h = withHours ? minutes / 60 : 0;
    const qint64 m = withHours ? minutes % 60 : minutes;
    // From an hour on a zero minute part is dropped; below an hour the minutes always show
    // (zero ones too, under a minute).
    QStringList parts;
    if (h > 0)
        parts << unit(h, style, true);
    if (!withHours || m > 0)
        parts << unit(m, style, false);
    if (style == DurationUnitsStyle::abbreviated)
        return parts.join(QLatin1Char(' '));
    if (english())
        return parts.join(QStringLiteral(", "));
    // Two parts mean both hours and minutes are above zero, as the Hebrew joiner expects;
    // otherwise the single part stands alone.
    return parts.size() == 2 ? hebrewHoursAndMinutes(h, m) : parts.value(0);
}

QString formattedCount(qint64 count) {
    const QString text = interfaceLocale().toString(count);
    return text.isEmpty() ? QString::number(count) : text;
}

QString weekdayLetter(const QDate& date) {
    if (!date.isValid())
        return {};
    return interfaceLocale().dayName(date.dayOfWeek(), QLocale::NarrowFormat);
}

QString historyDayTitle(const QDate& day, const QDate& now) {
    if (day == now)
        return localizedString(QStringLiteral("Today"));
    // A day after `now` matches neither test and gets the full date.
    if (day == now.addDays(-1))
        return localizedString(QStringLiteral("Yesterday"));
    const bool sameYear = day.year() == now.year();
    if (english())
        return interfaceLocale().toString(
            day, sameYear ? QStringLiteral("dddd, MMMM d") : QStringLiteral("dddd, MMMM d, yyyy"));
    // The letter ב before the month is not a date format letter, so it comes out as it stands,
    // joined to the month's name.
    return interfaceLocale().toString(
        day, sameYear ? QStringLiteral(u"dddd, d בMMMM") : QStringLiteral(u"dddd, d בMMMM yyyy"));
}

QString historyTimeText(const QDateTime& date) {
    return interfaceLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

QString historyDurationText(double seconds) {
    return listeningDurationText(seconds, DurationUnitsStyle::abbreviated);
}

QString historySourceName(const ReadingHistoryEntry& entry) {
    // A document without a title falls through to the application name like any other entry.
    if (entry.kind == ReadingHistoryKind::document && entry.documentTitle)
        return historySnippet(*entry.documentTitle, 40);
    if (entry.sourceAppName)
        return *entry.sourceAppName;
    return QStringLiteral("ZetoReader");
}

QIcon historyAppIcon(const std::optional<QString>& bundleID) {
    // Found icons and failed lookups are kept apart, so an identifier without an icon is not
    // searched for again on each row. The caches have no lock, so calls must come from one thread.
    static QHash<QString, QIcon> icons;
    static QSet<QString> missing;
    if (!bundleID || bundleID->isEmpty() || missing.contains(*bundleID))
        return {};
    if (auto it = icons.constFind(*bundleID); it != icons.constEnd())
        return *it;
    const QIcon icon = x11::applicationIcon(*bundleID);
    if (icon.isNull()) {
        missing.insert(*bundleID);
        return {};
    }
    icons.insert(*bundleID, icon);
    return icon;
}

QIcon ownApplicationIcon() {
    return QGuiApplication::windowIcon();
}

}  // namespace zeto
