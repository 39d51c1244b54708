/*
 * Converts usage events to and from the JSON rows of the spool, and supplies the ids, times and
 * names that events are made with. Reading checks the type of each field and gives back either a
 * complete event or nothing. The clock function passes through the same rounding that re-made
 * crash rows use, so both kinds of row count in whole seconds.
 */
#include "telemetry/TelemetryEvent.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>

namespace zeto {

QJsonObject TelemetryEvent::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("timestamp"), timestamp},
                       {QStringLiteral("properties"), telemetryPropertiesJson(properties)}};
    // Without an owner the key is left out, which readTelemetryOwner reads back as no owner.
    if (owner)
        object.insert(QStringLiteral("owner"), *owner);
    return object;
}

// Only presence and type are checked: an empty id or a name outside telemetryEventNames() still
// decodes.
std::optional<TelemetryEvent> TelemetryEvent::fromJson(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue timestamp = object.value(QStringLiteral("timestamp"));
    const std::optional<TelemetryPropertyMap> properties =
        telemetryPropertiesFromJson(object.value(QStringLiteral("properties")));
    if (!value.isObject() || !id.isString() || !name.isString() || !timestamp.isDouble() ||
        !properties)
        return std::nullopt;
    // The values follow the order in which the struct declares its members; reordering those would
    // mix up id and name without a compile error.
    TelemetryEvent event{id.toString(), name.toString(), timestamp.toDouble(), *properties,
                         std::nullopt};
    if (!readTelemetryOwner(object, &event.owner))
        return std::nullopt;
    return event;
}

const QSet<QString>& telemetryEventNames() {
    // Built once on the first call, which C++ makes thread-safe, so the returned reference stays
    // valid for later callers.
    static const QSet<QString> names{
        QStringLiteral("app_launched"),          QStringLiteral("read_started"),
        QStringLiteral("read_completed"),        QStringLiteral("read_cancelled"),
        QStringLiteral("engine_fallback_local"), QStringLiteral("ocr_performed"),
        QStringLiteral("document_imported"),     QStringLiteral("audio_exported"),
        QStringLiteral("settings_changed")};
    return names;
}

QString newTelemetryID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

double wholeTelemetrySeconds(double seconds) {
    return std::round(seconds);
}

double telemetryNow() {
    // Dividing by 1000.0 keeps the fraction for the rounding: 1700000000600 ms gives 1700000001,
    // so the result can be up to half a second ahead of the clock.
    return wholeTelemetrySeconds(QDateTime::currentMSecsSinceEpoch() / 1000.0);
}

}  // namespace zeto
