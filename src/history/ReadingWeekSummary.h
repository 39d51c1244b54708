#pragma once
#include <QDateTime>
#include <QList>

namespace zeto {

// The last seven local days, oldest first and today last, with their totals (readings are not
// summed). Never written to disk.
struct ReadingWeekSummary {
    struct Day {
        QDateTime date;  // the start of that local day
        double seconds = 0;
        bool operator==(const Day&) const = default;
    };
    QList<Day> days;
    double seconds = 0;
    qint64 words = 0;
    qint64 pages = 0;

    bool operator==(const ReadingWeekSummary&) const = default;
    static ReadingWeekSummary empty() { return {}; }
};

}  // namespace zeto
