#pragma once
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <optional>

namespace zeto {

// The speech engine of a read; its raw values are stored, "apple" for the on-device engine.
enum class TTSEngineKind { onDevice, cloudMedium, cloudBest };

QString rawValue(TTSEngineKind value);
std::optional<TTSEngineKind> ttsEngineKindFromRawValue(const QString& raw);
QList<TTSEngineKind> allTTSEngineKinds();

// Hashed by its raw value.
inline size_t qHash(TTSEngineKind value, size_t seed = 0) {
    return qHash(rawValue(value), seed);
}

}  // namespace zeto
