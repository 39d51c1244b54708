/*
 * Converts the engine choice to its text form and back; the reverse search walks the list of all
 * values, so a new engine must be added to both the switch and the list.
 */
#include "foundation/OCREngineKind.h"

namespace zeto {

QString rawValue(OCREngineKind value) {
    switch (value) {
        case OCREngineKind::onDevice:
            return QStringLiteral("onDevice");
        case OCREngineKind::cloudPremium:
            return QStringLiteral("cloudPremium");
    }
    // Reached only by a number cast to the enum that matches no case.
    return {};
}

std::optional<OCREngineKind> ocrEngineKindFromRawValue(const QString& raw) {
    for (const OCREngineKind value : allOCREngineKinds())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

QList<OCREngineKind> allOCREngineKinds() {
    return {
        OCREngineKind::onDevice,
        OCREngineKind::cloudPremium,
    };
}

}  // namespace zeto
