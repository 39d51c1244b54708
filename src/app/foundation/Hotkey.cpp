#include "app/foundation/Hotkey.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace zeto {
namespace {

std::optional<std::uint32_t> unsigned32(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d < 0 || d > std::numeric_limits<std::uint32_t>::max() || std::floor(d) != d)
        return std::nullopt;
    return static_cast<std::uint32_t>(d);
}

}  // namespace

QJsonObject Hotkey::toJson() const {
    return QJsonObject{{QStringLiteral("keyCode"), static_cast<qint64>(keyCode)},
                       {QStringLiteral("carbonModifiers"), static_cast<qint64>(carbonModifiers)}};
}

QByteArray Hotkey::toJsonData() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<Hotkey> Hotkey::fromJson(const QJsonObject& object) {
    const auto key = unsigned32(object.value(QStringLiteral("keyCode")));
    const auto modifiers = unsigned32(object.value(QStringLiteral("carbonModifiers")));
    if (!key || !modifiers)
        return std::nullopt;
    return Hotkey{*key, *modifiers};
}

std::optional<Hotkey> Hotkey::fromJsonData(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

}  // namespace zeto
