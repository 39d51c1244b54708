#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

#include "telemetry/TelemetryProperties.h"

namespace zeto {

// The digest of one crash report, as the spool keeps it.
struct TelemetryCrash {
    enum class Kind { crash, hang, fatalError };
    static constexpr qsizetype maxFrames = 20;

    QString id;  // a lower-case UUID minted when the report was read
    Kind kind = Kind::crash;
    QString signature;     // the first frame text
    double timestamp = 0;  // whole seconds since 1970 of the report's last change
    QStringList frames;    // top first, at most 20
    TelemetryPropertyMap context;
    std::optional<QString> owner;  // set by the harvest; never uploaded

    TelemetryCrash() = default;
    TelemetryCrash(QString id, Kind kind, QString signature, double timestamp, QStringList frames,
                   TelemetryPropertyMap context, std::optional<QString> owner = std::nullopt);
    // The row re-made for `owner`, with its limits applied again.
    TelemetryCrash(const TelemetryCrash& crash, std::optional<QString> owner);
    TelemetryCrash(const TelemetryCrash&) = default;
    TelemetryCrash& operator=(const TelemetryCrash&) = default;

    bool operator==(const TelemetryCrash&) const = default;

    // "id", "kind", "signature", "timestamp", "frames", "context" and, when set, "owner".
    QJsonObject toJson() const;
    // The first six keys are required; an unknown kind makes the row unreadable.
    static std::optional<TelemetryCrash> fromJson(const QJsonValue& value);
};

QString rawValue(TelemetryCrash::Kind kind);  // "crash", "hang", "fatal_error"
std::optional<TelemetryCrash::Kind> telemetryCrashKindFromRawValue(const QString& raw);

}  // namespace zeto
