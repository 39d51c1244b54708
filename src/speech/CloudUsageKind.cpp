/*
 * Turns a usage kind into its text form and back; the way back searches the listed kinds, so one
 * left out of that list is never found.
 */
#include "speech/CloudUsageKind.h"

namespace zeto {

QString rawValue(CloudUsageKind kind) {
    return kind == CloudUsageKind::tts ? QStringLiteral("tts") : QStringLiteral("ocr");
}

std::optional<CloudUsageKind> cloudUsageKindFromRawValue(const QString& raw) {
    for (CloudUsageKind kind : allCloudUsageKinds())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QList<CloudUsageKind> allCloudUsageKinds() {
    return {CloudUsageKind::tts, CloudUsageKind::ocr};
}

}  // namespace zeto
