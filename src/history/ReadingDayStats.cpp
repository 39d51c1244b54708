/*
 * Converts one day's totals to and from a JSON object with five members. Both directions spell the
 * same member names, so renaming or retyping one has to be done in both.
 */
#include "history/ReadingDayStats.h"

#include <QJsonObject>

#include "history/HistoryJson.h"

namespace zeto {

QByteArray ReadingDayStats::toJson() const {
    historyjson::ObjectWriter w;
    w.member("day", day);
    w.member("seconds", seconds);
    w.member("words", words);
    w.member("pages", pages);
    w.member("readings", readings);
    return w.finish();
}

std::optional<ReadingDayStats> ReadingDayStats::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        if (error)
            *error = QStringLiteral("day: not an object");
        return std::nullopt;
    }
    historyjson::ObjectReader r(value.toObject(), QStringLiteral("day"));
    const auto day = r.string("day");
    const auto seconds = r.number("seconds");
    const auto words = r.integer("words");
    const auto pages = r.integer("pages");
    const auto readings = r.integer("readings");
    // One check covers the five reads above; the dereferences below depend on it, and the error is
    // written only when the caller passed a place for it.
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return ReadingDayStats{*day, *seconds, *words, *pages, *readings};
}

}  // namespace zeto
