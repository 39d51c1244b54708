#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// What a failed cloud request was for.
enum class CloudUsageKind { tts, ocr };

QString rawValue(CloudUsageKind kind);
std::optional<CloudUsageKind> cloudUsageKindFromRawValue(const QString& raw);
QList<CloudUsageKind> allCloudUsageKinds();

}  // namespace zeto
