#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace zeto {

// The signed-in account's tokens, as stored in the keychain. Its JSON form keeps the field names
// as keys, with `expiresAt` as seconds since 2001-01-01 (the macOS app's default date encoding,
// which stored sessions keep); `email` is left out when there is none.
struct SupabaseSession {
    static constexpr const char* secretKey = "ZetoReader.SupabaseSession";

    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString userId;
    std::optional<QString> email;

    bool operator==(const SupabaseSession&) const = default;

    QJsonObject toJson() const;
    QByteArray encoded() const;  // compact JSON text
    // None when the text is not such a session.
    static std::optional<SupabaseSession> fromJson(const QJsonObject& object);
    static std::optional<SupabaseSession> decode(const QByteArray& text);
};

}  // namespace zeto
