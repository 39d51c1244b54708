#include "foundation/TTSEngineKind.h"

namespace zeto {

QString rawValue(TTSEngineKind value) {
    switch (value) {
        case TTSEngineKind::onDevice:
            return QStringLiteral("apple");
        case TTSEngineKind::cloudMedium:
            return QStringLiteral("cloudMedium");
        case TTSEngineKind::cloudBest:
            return QStringLiteral("cloudBest");
    }
    return {};
}

std::optional<TTSEngineKind> ttsEngineKindFromRawValue(const QString& raw) {
    for (const TTSEngineKind value : allTTSEngineKinds())
        if (rawValue(value) == raw)
            return value;
    return std::nullopt;
}

QList<TTSEngineKind> allTTSEngineKinds() {
    return {
        TTSEngineKind::onDevice,
        TTSEngineKind::cloudMedium,
        TTSEngineKind::cloudBest,
    };
}

}  // namespace zeto
