#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// The text-recognition engine; raw values are the case names.
enum class OCREngineKind { onDevice, cloudPremium };

QString rawValue(OCREngineKind value);
std::optional<OCREngineKind> ocrEngineKindFromRawValue(const QString& raw);
QList<OCREngineKind> allOCREngineKinds();

}  // namespace zeto
