/*
 * Holds crash digests and converts them to and from the JSON rows of the spool. The limits on
 * time, frames and context are applied in one place, the constructor that re-makes a row for an
 * owner; the plain constructor and the JSON reader keep values as given. Kind texts come from one
 * function that serves writing, reading and the upload, so the directions agree.
 */
#include "telemetry/TelemetryCrash.h"

#include <QJsonArray>

#include "telemetry/TelemetryEvent.h"

namespace zeto {

// In each initializer the name inside the parentheses is the parameter, which hides the member of
// the same name.
TelemetryCrash::TelemetryCrash(QString id, Kind kind, QString signature, double timestamp,
                               QStringList frames, TelemetryPropertyMap context,
                               std::optional<QString> owner)
    : id(std::move(id)),
      kind(kind),
      signature(std::move(signature)),
      timestamp(timestamp),
      frames(std::move(frames)),
      context(std::move(context)),
      owner(std::move(owner)) {}

// The source row's own owner is ignored, so passing nullopt gives an ownerless row, while the
// ordinary copy keeps it. With 30 frames the top 20 stay; with 3 the minimum is 3, since first()
// must not be asked for more than the list holds. A time of 12.5 becomes 13.
TelemetryCrash::TelemetryCrash(const TelemetryCrash& crash, std::optional<QString> owner)
    : id(crash.id),
      kind(crash.kind),
      signature(crash.signature),
      timestamp(wholeTelemetrySeconds(crash.timestamp)),
      frames(crash.frames.first(std::min(crash.frames.size(), maxFrames))),
      context(sanitizeTelemetryProperties(crash.context)),
      owner(std::move(owner)) {}

// These texts are stored in the spool as well as uploaded. Changing one makes rows saved earlier
// undecodable, and one such row rejects the whole spool file.
QString rawValue(TelemetryCrash::Kind kind) {
    switch (kind) {
        case TelemetryCrash::Kind::crash:
            return QStringLiteral("crash");
        case TelemetryCrash::Kind::hang:
            return QStringLiteral("hang");
        case TelemetryCrash::Kind::fatalError:
            break;
    }
    return QStringLiteral("fatal_error");
}

// The match is exact, including case. A new kind must be added to this list too, or rows that
// toJson writes with it cannot be read back.
std::optional<TelemetryCrash::Kind> telemetryCrashKindFromRawValue(const QString& raw) {
    for (auto kind : {TelemetryCrash::Kind::crash, TelemetryCrash::Kind::hang,
                      TelemetryCrash::Kind::fatalError})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QJsonObject TelemetryCrash::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("kind"), rawValue(kind)},
                       {QStringLiteral("signature"), signature},
                       {QStringLiteral("timestamp"), timestamp},
                       {QStringLiteral("frames"), QJsonArray::fromStringList(frames)},
                       {QStringLiteral("context"), telemetryPropertiesJson(context)}};
    if (owner)
        object.insert(QStringLiteral("owner"), *owner);
    return object;
}

std::optional<TelemetryCrash> TelemetryCrash::fromJson(const QJsonValue& value) {
    // Reading ahead of the checks is harmless: a value that is no object gives an empty one here,
    // and its missing keys fail the type tests below.
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    const QJsonValue signature = object.value(QStringLiteral("signature"));
    const QJsonValue timestamp = object.value(QStringLiteral("timestamp"));
    const QJsonValue frames = object.value(QStringLiteral("frames"));
    const std::optional<TelemetryPropertyMap> context =
        telemetryPropertiesFromJson(object.value(QStringLiteral("context")));
    if (!value.isObject() || !id.isString() || !kind.isString() || !signature.isString() ||
        !timestamp.isDouble() || !frames.isArray() || !context)
        return std::nullopt;
    const std::optional<Kind> parsedKind = telemetryCrashKindFromRawValue(kind.toString());
    if (!parsedKind)
        return std::nullopt;
    // The frames start out empty and are added one at a time, so that a single entry that is no
    // string can reject the row. An empty array is valid.
    TelemetryCrash crash(id.toString(), *parsedKind, signature.toString(), timestamp.toDouble(), {},
                         *context);
    for (const QJsonValue& frame : frames.toArray()) {
        if (!frame.isString())
            return std::nullopt;
        crash.frames.append(frame.toString());
    }
    if (!readTelemetryOwner(object, &crash.owner))
        return std::nullopt;
    return crash;
}

}  // namespace zeto
