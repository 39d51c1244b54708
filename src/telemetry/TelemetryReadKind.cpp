/*
 * Turns the read kinds into their telemetry strings and lists them in declaration order. The
 * switch has no default, so a compiler that warns about unhandled cases points at a newly added
 * kind; a value outside the named ones yields "document".
 */
#include "telemetry/TelemetryReadKind.h"

namespace zeto {

QString rawValue(TelemetryReadKind kind) {
    switch (kind) {
        case TelemetryReadKind::fullScreen:
            return QStringLiteral("fullScreen");
        case TelemetryReadKind::region:
            return QStringLiteral("region");
        case TelemetryReadKind::translate:
            return QStringLiteral("translate");
        case TelemetryReadKind::selection:
            return QStringLiteral("selection");
        case TelemetryReadKind::document:
            break;
    }
    return QStringLiteral("document");
}

QList<TelemetryReadKind> allTelemetryReadKinds() {
    return {TelemetryReadKind::fullScreen, TelemetryReadKind::region, TelemetryReadKind::translate,
            TelemetryReadKind::selection, TelemetryReadKind::document};
}

}  // namespace zeto
