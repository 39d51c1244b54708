#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zeto {

// The properties of one event or the context of one crash: string keys to string values, in key
// order.
using TelemetryPropertyMap = QMap<QString, QString>;

// A property map as a JSON object of strings, and back (nothing when a value is no string).
QJsonObject telemetryPropertiesJson(const TelemetryPropertyMap& properties);
std::optional<TelemetryPropertyMap> telemetryPropertiesFromJson(const QJsonValue& value);
// The optional "owner" of a spool row: absent (or null) gives none; a value that is no string
// makes the row unreadable (false).
bool readTelemetryOwner(const QJsonObject& row, std::optional<QString>* owner);

// 1 to 64 characters of A-Z, a-z, 0-9 and . _ : + -
bool isAllowedTelemetryValue(const QString& value);
// The key a lower-case letter and up to 31 more of a-z, 0-9 and _; then the value rule.
bool isAllowedTelemetryProperty(const QString& key, const QString& value);
// The pairs that pass, in key order, at most 16 (the greatest keys go); nothing is repaired.
TelemetryPropertyMap sanitizeTelemetryProperties(const TelemetryPropertyMap& properties);

// The range label of a count over ascending edges: "0", "lo-hi" or "last+". A count of one over
// the count edges is "1-1".
QString telemetryBucket(qint64 value, const QList<qint64>& edges);
// 1, 100, 500, 1000, 5000, 20000, 100000: lengths of text in UTF-16 units.
const QList<qint64>& telemetryCharacterEdges();
// 1, 2, 4, ..., 256: counts such as sections or section advances.
const QList<qint64>& telemetryCountEdges();

}  // namespace zeto
