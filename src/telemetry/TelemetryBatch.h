#pragma once
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include "telemetry/TelemetryCrash.h"
#include "telemetry/TelemetryEvent.h"

namespace zeto {

// One upload: what the service hands the uploader.
struct TelemetryBatch {
    QString installID;
    QString appVersion;
    QString osVersion;
    QList<TelemetryEvent> events;   // at most 50, in spool order
    QList<TelemetryCrash> crashes;  // at most 5, in spool order

    QSet<QString> eventIDs() const;
    QSet<QString> crashIDs() const;
};

// The upload body: "installId", "platform", "appVersion", "osVersion", "events", "crashes".
// No row's owner goes into it.
QJsonObject buildTelemetryPayload(const TelemetryBatch& batch);
// "eventId", "name", "occurredAt" and "props" unless the properties are empty.
QJsonObject telemetryEventPayload(const TelemetryEvent& event);
// "reportId", "kind", "signature", "occurredAt", and "frames", "context" unless empty.
QJsonObject telemetryCrashPayload(const TelemetryCrash& crash);

// A version text cleaned for the wire: at most 40 characters of letters, digits, space and
// . _ + ( ) -, starting with a letter or digit, no trailing space; "unknown" when nothing is left.
QString sanitizeTelemetryText(const QString& text);
// Seconds since 1970 as the wire's time: "2023-11-14T22:13:20.000Z".
QString telemetryDateText(double seconds);

// The platform tag of every batch.
inline constexpr const char* telemetryPlatform = "linux";

}  // namespace zeto
