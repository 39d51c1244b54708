#pragma once
#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <optional>

#include "history/ReadingHistoryEntry.h"

// How the home screen writes times, durations, counts and names. Numbers, dates and weekday
// names use the locale of the interface language ("en" or "he"), never the system's.
namespace zeto {

enum class DurationUnitsStyle { abbreviated, full };

QLocale interfaceLocale();

// "Good morning" … "Good night" by the hour of `date` in `calendar`, localised.
QString homeGreeting(const QDateTime& date, const QTimeZone& calendar);

// Listening time in whole minutes (halves away from zero), hours and minutes from an hour on;
// the unit choice is made before rounding, so 3570 s is 60 minutes.
QString listeningDurationText(double seconds, DurationUnitsStyle style);
// A count with the locale's grouping separators.
QString formattedCount(qint64 count);
// The very short name of the date's weekday.
QString weekdayLetter(const QDate& date);

// A day group's heading: "Today", "Yesterday", else weekday, day and month (and the year when
// it is not `now`'s).
QString historyDayTitle(const QDate& day, const QDate& now);
// The local time of day in the short style.
QString historyTimeText(const QDateTime& date);
// An entry's listening time, abbreviated; only used from 30 seconds on.
QString historyDurationText(double seconds);
// The document's title (one line, at most 40 characters) for a document, else the source
// application, else this application itself.
QString historySourceName(const ReadingHistoryEntry& entry);
// The source application's icon, looked up once per identifier for the whole run (misses too);
// null without an identifier or an icon.
QIcon historyAppIcon(const std::optional<QString>& bundleID);
// This application's own icon while it runs as the installed application; null otherwise.
QIcon ownApplicationIcon();

}  // namespace zeto
