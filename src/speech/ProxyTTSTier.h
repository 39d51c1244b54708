#pragma once
#include <QString>
#include <optional>

namespace zeto {

// The quality tier of a cloud voice; on the wire, the "engine" field.
enum class ProxyTTSTier { medium, best };

QString rawValue(ProxyTTSTier tier);
// Only exactly "medium" or "best".
std::optional<ProxyTTSTier> proxyTTSTierFromRawValue(const QString& raw);

}  // namespace zeto
