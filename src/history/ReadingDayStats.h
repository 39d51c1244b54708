#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace zeto {

// The totals of one local calendar day, keyed "yyyy-MM-dd".
struct ReadingDayStats {
    QString day;
    double seconds = 0;
    qint64 words = 0;
    qint64 pages = 0;
    qint64 readings = 0;

    bool operator==(const ReadingDayStats&) const = default;

    QByteArray toJson() const;
    static std::optional<ReadingDayStats> fromJson(const QJsonValue& value,
                                                   QString* error = nullptr);
};

}  // namespace zeto
