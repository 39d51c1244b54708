/*
 * Takes the user's id out of a JSON Web Token's middle part, giving none at the first thing that
 * does not fit.
 */
#include "account/SubjectMirror.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace zeto {

std::optional<QString> jwtSubject(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QString payload = parts[1];
    // Turns base64url into the standard alphabet that the decoder expects by default.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // Four characters hold three bytes; one left over holds only 6 bits, less than a byte. A
    // length of 6 gets "==", 7 gets "=".
    if (payload.size() % 4 == 1)
        return std::nullopt;
    while (payload.size() % 4 != 0) payload += QLatin1Char('=');
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue sub = document.object().value(QStringLiteral("sub"));
    if (!sub.isString() || sub.toString().isEmpty())
        return std::nullopt;
    return sub.toString();
}

}  // namespace zeto
