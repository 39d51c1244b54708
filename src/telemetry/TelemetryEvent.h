#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <optional>

#include "telemetry/TelemetryProperties.h"

namespace zeto {

// One usage event as the spool keeps it.
struct TelemetryEvent {
    QString id;            // a lower-case UUID, the server's idempotency key
    QString name;          // one of telemetryEventNames()
    double timestamp = 0;  // whole seconds since 1970
    TelemetryPropertyMap properties;
    std::optional<QString> owner;  // the account signed in at capture; never uploaded

    bool operator==(const TelemetryEvent&) const = default;

    // "id", "name", "timestamp", "properties" and, when there is one, "owner".
    QJsonObject toJson() const;
    // The first four keys with their types are required; "owner" may be missing.
    static std::optional<TelemetryEvent> fromJson(const QJsonValue& value);
};

// The nine names the server accepts.
const QSet<QString>& telemetryEventNames();

// A new random UUID in canonical lower-case form (36 characters).
QString newTelemetryID();
// Seconds brought to the nearest whole second, halves away from zero.
double wholeTelemetrySeconds(double seconds);
// Now, in whole seconds since 1970.
double telemetryNow();

}  // namespace zeto
