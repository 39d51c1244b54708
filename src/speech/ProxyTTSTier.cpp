/*
 * Converts a tier to its text and back; both directions must keep the same two strings, or a
 * written tier would not read back.
 */
#include "speech/ProxyTTSTier.h"

namespace zeto {

QString rawValue(ProxyTTSTier tier) {
    return tier == ProxyTTSTier::best ? QStringLiteral("best") : QStringLiteral("medium");
}

std::optional<ProxyTTSTier> proxyTTSTierFromRawValue(const QString& raw) {
    if (raw == QLatin1String("medium"))
        return ProxyTTSTier::medium;
    if (raw == QLatin1String("best"))
        return ProxyTTSTier::best;
    return std::nullopt;
}

}  // namespace zeto
