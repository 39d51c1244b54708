#pragma once
#include <QList>
#include <QString>

namespace zeto {

// The kind of a read as telemetry names it; the raw values are the case names.
enum class TelemetryReadKind { fullScreen, region, translate, selection, document };

QString rawValue(TelemetryReadKind kind);
QList<TelemetryReadKind> allTelemetryReadKinds();

}  // namespace zeto
