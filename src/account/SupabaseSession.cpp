/*
 * Turns a session into JSON and back, with the expiry written as seconds from a fixed UTC
 * reference date. Encoding wraps toJson() in compact text; decoding parses the text and leaves the
 * checks on each field to fromJson(), which gives either a complete session or none.
 */
#include "account/SupabaseSession.h"

#include <QJsonDocument>
#include <cmath>

namespace zeto {
namespace {

const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

}  // namespace

QJsonObject SupabaseSession::toJson() const {
    // Dividing by 1000.0 keeps the milliseconds: an expiry 1,500 ms after the reference date is
    // written as 1.5.
    QJsonObject object{
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("expiresAt"), referenceDate().msecsTo(expiresAt) / 1000.0},
        {QStringLiteral("userId"), userId},
    };
    if (email)
        object.insert(QStringLiteral("email"), *email);
    return object;
}

QByteArray SupabaseSession::encoded() const {
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<SupabaseSession> SupabaseSession::fromJson(const QJsonObject& object) {
    const QJsonValue access = object.value(QStringLiteral("accessToken"));
    const QJsonValue refresh = object.value(QStringLiteral("refreshToken"));
    const QJsonValue expires = object.value(QStringLiteral("expiresAt"));
    const QJsonValue user = object.value(QStringLiteral("userId"));
    const QJsonValue email = object.value(QStringLiteral("email"));
    // A missing key reads as undefined and fails its type test, so all four fields are required.
    if (!access.isString() || !refresh.isString() || !expires.isDouble() || !user.isString())
        return std::nullopt;
    // A missing or null email means none; any other type rejects the whole session.
    if (!email.isUndefined() && !email.isNull() && !email.isString())
        return std::nullopt;
    const double seconds = expires.toDouble();
    // The bound keeps seconds * 1000 within 1e14, which fits a qint64, so the rounding below
    // cannot overflow.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
        return std::nullopt;
    SupabaseSession session;
    session.accessToken = access.toString();
    session.refreshToken = refresh.toString();
    session.expiresAt = referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000)));
    session.userId = user.toString();
    if (email.isString())
        session.email = email.toString();
    return session;
}

std::optional<SupabaseSession> SupabaseSession::decode(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

}  // namespace zeto
