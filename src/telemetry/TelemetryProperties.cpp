/*
 * Holds the rules for string properties: their JSON form, which keys and values may pass, and how
 * counts become range labels. Decoding checks types only, while the character and length rules
 * apply when a map is sanitized. Sanitizing drops a pair that fails and leaves the others
 * untouched. The edge lists are shared constants meant as input to the bucket function, which
 * relies on their ascending order.
 */
#include "telemetry/TelemetryProperties.h"

namespace zeto {

namespace {
// Lengths are counted in UTF-16 units, which equal characters here because only ASCII passes the
// checks.
constexpr qsizetype kMaxValueLength = 64;
constexpr qsizetype kMaxKeyLength = 32;
constexpr qsizetype kMaxPairs = 16;

bool isLowerLetter(QChar c) {
    return c >= u'a' && c <= u'z';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c) {
    return isLowerLetter(c) || (c >= u'A' && c <= u'Z');
}
}  // namespace

QJsonObject telemetryPropertiesJson(const TelemetryPropertyMap& properties) {
    QJsonObject object;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// One value that is no string rejects the whole map. An empty object gives an empty map, which
// differs from nothing: a missing key arrives as undefined and fails the first test.
std::optional<TelemetryPropertyMap> telemetryPropertiesFromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    TelemetryPropertyMap properties;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        properties.insert(it.key(), it.value().toString());
    }
    return properties;
}

// The target is overwritten even on failure, so it never keeps an earlier owner. An owner of 5
// leaves it empty and returns false.
bool readTelemetryOwner(const QJsonObject& row, std::optional<QString>* owner) {
    const QJsonValue value = row.value(QStringLiteral("owner"));
    *owner = std::nullopt;
    if (value.isString())
        *owner = value.toString();
    return value.isString() || value.isUndefined() || value.isNull();
}

bool isAllowedTelemetryValue(const QString& value) {
    if (value.isEmpty() || value.size() > kMaxValueLength)
        return false;
    for (QChar c : value)
        if (!isLetter(c) && !isDigit(c) && c != u'.' && c != u'_' && c != u':' && c != u'+' &&
            c != u'-')
            return false;
    return true;
}

bool isAllowedTelemetryProperty(const QString& key, const QString& value) {
    // The empty test has to come first, because front() needs at least one character.
    if (key.isEmpty() || !isLowerLetter(key.front()) || key.size() > kMaxKeyLength)
        return false;
    for (qsizetype i = 1; i < key.size(); ++i)
        if (!isLowerLetter(key[i]) && !isDigit(key[i]) && key[i] != u'_')
            return false;
    return isAllowedTelemetryValue(value);
}

TelemetryPropertyMap sanitizeTelemetryProperties(const TelemetryPropertyMap& properties) {
    // The map is in key order already; every key that passes is ASCII, so the order is by
    // character code.
    TelemetryPropertyMap kept;
    // The cap counts pairs kept, not pairs seen: of 20 pairs with 6 that fail, all 14 others stay.
    for (auto it = properties.cbegin(); it != properties.cend() && kept.size() < kMaxPairs; ++it)
        if (isAllowedTelemetryProperty(it.key(), it.value()))
            kept.insert(it.key(), it.value());
    return kept;
}

// Finds the last edge that is not above the value. For 750 over the character edges it stops at
// 500, since the next edge is 1000, and the label is "500-999". At 100000 no edge follows, which
// gives "100000+". Negative values and an empty edge list give "0".
QString telemetryBucket(qint64 value, const QList<qint64>& edges) {
    if (value < 1 || edges.isEmpty() || value < edges.front())
        return QStringLiteral("0");
    qsizetype lo = 0;
    while (lo + 1 < edges.size() && edges[lo + 1] <= value) ++lo;
    if (lo + 1 == edges.size())
        return QString::number(edges[lo]) + QLatin1Char('+');
    return QString::number(edges[lo]) + QLatin1Char('-') + QString::number(edges[lo + 1] - 1);
}

const QList<qint64>& telemetryCharacterEdges() {
    static const QList<qint64> edges{1, 100, 500, 1000, 5000, 20000, 100000};
    return edges;
}

// Each range ends one below the next edge, so 3 falls in "2-3" and 4 opens "4-7".
const QList<qint64>& telemetryCountEdges() {
    static const QList<qint64> edges{1, 2, 4, 8, 16, 32, 64, 128, 256};
    return edges;
}

}  // namespace zeto
