/*
 * Makes the secrets of one browser sign-in and reads the address the browser comes back with.
 * make() draws the state and the verifier; redirectURL() and codeChallenge() derive what goes out.
 * On return, matches() has to accept the callback before outcome() is used, because outcome() does
 * not look at the state.
 */
#include "account/GoogleSignInRequest.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace zeto {
namespace {

// Base64url without padding needs no escaping in a URL: 16 bytes become 22 characters, 32 become
// 43.
QString randomText(int bytes) {
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Query items, then the fragment's (some backends answer there).
std::optional<QString> callbackItem(const QUrl& callback, const QString& name) {
    // The query wins when both hold the item, even if its value there is empty.
    for (const QUrlQuery& query : {QUrlQuery(callback), QUrlQuery(callback.fragment())}) {
        if (query.hasQueryItem(name))
            return query.queryItemValue(name, QUrl::FullyDecoded);
    }
    return std::nullopt;
}

}  // namespace

GoogleSignInRequest GoogleSignInRequest::make() {
    return {randomText(16), randomText(32)};
}

QString GoogleSignInRequest::codeChallenge() const {
    // Hashes the verifier's text, not the random bytes behind it, since the text is what the
    // server later receives and hashes.
    const QByteArray digest =
        QCryptographicHash::hash(codeVerifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl GoogleSignInRequest::redirectURL() const {
    QUrl url;
    url.setScheme(QString::fromLatin1(callbackScheme));
    url.setHost(QString::fromLatin1(callbackHost));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), state);
    url.setQuery(query);
    return url;
}

bool GoogleSignInRequest::matches(const QUrl& callback) const {
    // An empty state is refused first, or a request without one would match a callback ending in
    // "state=".
    if (!callback.isValid() || callback.scheme() != QLatin1String(callbackScheme) ||
        callback.host() != QLatin1String(callbackHost) || state.isEmpty())
        return false;
    return callbackItem(callback, QStringLiteral("state")) == state;
}

GoogleSignInRequest::Outcome GoogleSignInRequest::outcome(const QUrl& callback) {
    Outcome outcome;
    outcome.code = callbackItem(callback, QStringLiteral("code"));
    if (outcome.code && outcome.code->isEmpty())
        outcome.code.reset();
    if (auto description = callbackItem(callback, QStringLiteral("error_description")))
        outcome.error = description;
    else if (auto error = callbackItem(callback, QStringLiteral("error")))
        outcome.error = error;
    return outcome;
}

}  // namespace zeto
