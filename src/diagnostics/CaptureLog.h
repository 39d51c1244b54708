#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "telemetry/TelemetryProperties.h"

namespace zeto::RuzSelfTest {

// A telemetry sink that keeps every event it is handed: the shape of the fallback recorder's
// capture callback.
struct CaptureLog {
    struct Event {
        QString name;
        TelemetryPropertyMap properties;
        bool operator==(const Event&) const = default;
    };

    QList<Event> pending;   // since a check last took them
    QStringList everyName;  // never cleared

    void record(const QString& name, const TelemetryPropertyMap& properties) {
        pending.append({name, properties});
        everyName.append(name);
    }
    QList<Event> takePending() { return std::exchange(pending, {}); }
};

}  // namespace zeto::RuzSelfTest
