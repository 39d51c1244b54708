/*
 * Speaks to the Supabase auth endpoints under "/auth/v1/" and turns their answers into sessions,
 * users or a SupabaseAuthError. A call builds its address with endpoint() and goes through send(),
 * which blocks until the answer is read and leaves the status for the caller to judge. Successful
 * token answers end in sessionFromTokenAnswer(), which checks the fields before a session exists.
 * Failing ones end in mapAuthServerError(), after a check for a revoked session when refreshing.
 * The methods are const and return what they learn, so keeping a session is up to the caller.
 */
#include "account/SupabaseAuthClient.h"

#include <algorithm>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "account/SubjectMirror.h"
#include "platform/http/TransportError.h"

namespace zeto {
namespace {

using Error = SupabaseAuthError;

// 1 MiB, set as the body limit of each request made here.
constexpr qint64 maxAnswerBytes = 1024 * 1024;

// Keeps a path the base already has: "/x/" and "token" give "/x/auth/v1/token". Trailing slashes
// go first, or the path would hold a double one. The query replaces any the base carried.
QUrl endpoint(const QUrl& base, const QString& path, const QUrlQuery& query = {}) {
    QUrl url = base;
    QString prefix = url.path();
    while (prefix.endsWith(u'/')) prefix.chop(1);
    url.setPath(prefix + QStringLiteral("/auth/v1/") + path);
    url.setQuery(query);
    return url;
}

QUrlQuery grant(const QString& type) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("grant_type"), type);
    return query;
}

QJsonObject objectOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();  // anything else reads as an empty object
}

// None for a missing member and for one that is not a string, so a numeric "code" reads as absent.
std::optional<QString> stringMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A failing status is still an Answer, not an exception, because its body says what went wrong.
struct Answer {
    int status = 0;
    QByteArray body;
    bool succeeded() const { return status >= 200 && status <= 299; }
};

// Throws only when no answer could be had; an HTTP error status returns normally. The key goes out
// with each request, the bearer only where a user's token is given. A GET drops the body argument,
// so callers pass an empty object for it.
Answer send(const SupabaseAuthClient& client, const QByteArray& method, const QUrl& url,
            const QJsonObject& body, const std::optional<QString>& bearer,
            const CancelFlag* cancel) {
    if (!client.session)
        throw Error::network(QStringLiteral("no connection"));
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = {{"apikey", client.anonKey.toUtf8()}, {"Accept", "application/json"}};
    if (bearer)
        request.headers.push_back({"Authorization", "Bearer " + bearer->toUtf8()});
    if (method != "GET") {
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    request.maxBodyBytes = maxAnswerBytes;
    const std::shared_ptr<HttpExchange> exchange = client.session->start(request);
    try {
        Answer answer;
        answer.status = exchange->awaitResponse(cancel).status;
        answer.body = exchange->readAll(cancel);
        return answer;
    } catch (const TransportError& error) {
        // Timeouts keep their own error; other transport failures become network errors.
        if (error.code() == TransportError::Code::timedOut)
            throw Error::timeout(error.description());
        throw Error::network(error.description());
    }
}

// The common end of password and code sign-in. refreshSession() does not use it, since a failed
// refresh must first be checked for a revoked session.
SupabaseSession tokenAnswer(const Answer& answer) {
    if (!answer.succeeded())
        throw mapAuthServerError(answer.status, answer.body);
    return SupabaseAuthClient::sessionFromTokenAnswer(answer.body, QDateTime::currentDateTimeUtc());
}

}  // namespace

SupabaseSession SupabaseAuthClient::signInWithPassword(const QString& email,
                                                       const QString& password,
                                                       const CancelFlag* cancel) const {
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password}};
    return tokenAnswer(
        send(*this, "POST",
             endpoint(baseURL, QStringLiteral("token"), grant(QStringLiteral("password"))), body,
             std::nullopt, cancel));
}

// Returns a session when the backend signs the user in at once, and none when the address still
// has to be confirmed.
std::optional<SupabaseSession> SupabaseAuthClient::signUp(const QString& email,
                                                          const QString& password,
                                                          const CancelFlag* cancel) const {
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password}};
    const Answer answer = send(*this, "POST", endpoint(baseURL, QStringLiteral("signup")), body,
                               std::nullopt, cancel);
    if (!answer.succeeded())
        throw mapAuthServerError(answer.status, answer.body);
    const QJsonObject object = objectOf(answer.body);
    // The key alone decides. If it is there with an unusable value, sessionFromTokenAnswer()
    // throws a decoding error rather than letting this pass as a pending sign-up.
    if (object.contains(QStringLiteral("access_token")))
        return sessionFromTokenAnswer(answer.body, QDateTime::currentDateTimeUtc());
    // Without a session the answer is the new user, waiting for the e-mail confirmation.
    if (!stringMember(object, "id"))
        throw Error::decoding();
    return std::nullopt;
}

SupabaseSession SupabaseAuthClient::refreshSession(const QString& refreshToken,
                                                   const CancelFlag* cancel) const {
    const QJsonObject body{{QStringLiteral("refresh_token"), refreshToken}};
    const Answer answer =
        send(*this, "POST",
             endpoint(baseURL, QStringLiteral("token"), grant(QStringLiteral("refresh_token"))),
             body, std::nullopt, cancel);
    if (!answer.succeeded())
        throw refreshFailure(answer.status, answer.body);
    return sessionFromTokenAnswer(answer.body, QDateTime::currentDateTimeUtc());
}

// The verifier proves that this process began the sign-in: the server compares its hash with the
// challenge sent in googleAuthorizationURL().
SupabaseSession SupabaseAuthClient::exchangeAuthCode(const QString& code,
                                                     const QString& codeVerifier,
                                                     const CancelFlag* cancel) const {
    const QJsonObject body{{QStringLiteral("auth_code"), code},
                           {QStringLiteral("code_verifier"), codeVerifier}};
    SupabaseSession session = tokenAnswer(send(
        *this, "POST", endpoint(baseURL, QStringLiteral("token"), grant(QStringLiteral("pkce"))),
        body, std::nullopt, cancel));
    if (!session.email) {
        // Some backends leave the user out of this answer.
        const User who = user(session.accessToken, cancel);
        // The address is taken only if both answers name the same user; otherwise the session
        // stays without one.
        if (who.id == session.userId)
            session.email = who.email;
    }
    return session;
}

SupabaseAuthClient::User SupabaseAuthClient::user(const QString& accessToken,
                                                  const CancelFlag* cancel) const {
    const Answer answer =
        send(*this, "GET", endpoint(baseURL, QStringLiteral("user")), {}, accessToken, cancel);
    if (!answer.succeeded())
        throw mapAuthServerError(answer.status, answer.body);
    const QJsonObject object = objectOf(answer.body);
    // A user without an id is an undecodable answer, while a missing or empty address is allowed
    // and reads as none.
    const std::optional<QString> id = stringMember(object, "id");
    if (!id || id->isEmpty())
        throw Error::decoding();
    std::optional<QString> email = stringMember(object, "email");
    if (email && email->isEmpty())
        email.reset();
    return {*id, email};
}

// Does not throw a SupabaseAuthError and ignores the answer's status. It takes no cancel flag, so
// it blocks until the exchange ends or fails.
void SupabaseAuthClient::signOut(const QString& accessToken) const {
    try {
        send(*this, "POST", logoutURL(baseURL), {}, accessToken, nullptr);
    } catch (const SupabaseAuthError&) {
        // The local session ends whatever the backend says.
    }
}

QUrl SupabaseAuthClient::googleAuthorizationURL(const QUrl& redirect,
                                                const QString& codeChallenge) const {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("provider"), QStringLiteral("google"));
    // The redirect has a query of its own, so it is encoded whole: "?state=" becomes "%3Fstate%3D"
    // and stays inside redirect_to instead of mixing with the outer query.
    query.addQueryItem(
        QStringLiteral("redirect_to"),
        QString::fromUtf8(QUrl::toPercentEncoding(redirect.toString(QUrl::FullyEncoded))));
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge);
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
    return endpoint(baseURL, QStringLiteral("authorize"), query);
}

QUrl SupabaseAuthClient::logoutURL(const QUrl& base) {
    QUrlQuery query;
    // The "local" scope ends this session alone and leaves the user's other devices signed in.
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("local"));
    return endpoint(base, QStringLiteral("logout"), query);
}

// The revoked check goes first: it applies to status 400, which mapAuthServerError() would
// otherwise report as invalid credentials or by its message.
SupabaseAuthError SupabaseAuthClient::refreshFailure(int status, const QByteArray& body) {
    if (isSessionRevokedResponse(status, body))
        return Error::sessionRevoked();
    return mapAuthServerError(status, body);
}

namespace {

// The access token goes into every request's Authorization header: three base64url parts (the
// signature may be empty), nothing that could end the header.
bool isJWTShaped(const QString& token) {
    if (token.size() > SupabaseAuthClient::longestTokenLength)
        return false;
    // "a.b." splits into three parts with an empty signature and passes; "a.b" has two parts and
    // "a..c" an empty middle, so both fail.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    // isLetterOrNumber() accepts letters of every script, so the 0x80 bound is what limits it to
    // ASCII. Blanks, line breaks and "=" padding fail as well.
    for (const QString& part : parts)
        for (QChar c : part)
            if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-') &&
                c != QLatin1Char('_'))
                return false;
    return true;
}

// Printable ASCII, so that it survives the request body and the keyring alike.
bool isPlainToken(const QString& token) {
    if (token.isEmpty() || token.size() > SupabaseAuthClient::longestTokenLength)
        return false;
    // Leaves 0x21 to 0x7E: the space and the delete character are outside.
    for (QChar c : token)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

}  // namespace

// Both tokens, an expiry and a user id are required, and a decoding error is thrown if one is
// missing; the email is optional. The time comes in as an argument, so the same body and time give
// the same session.
SupabaseSession SupabaseAuthClient::sessionFromTokenAnswer(const QByteArray& body,
                                                           const QDateTime& now) {
    const QJsonObject object = objectOf(body);
    const std::optional<QString> access = stringMember(object, "access_token");
    const std::optional<QString> refresh = stringMember(object, "refresh_token");
    if (!access || !isJWTShaped(*access) || !refresh || !isPlainToken(*refresh))
        throw Error::decoding();
    SupabaseSession session;
    session.accessToken = *access;
    session.refreshToken = *refresh;
    const QJsonValue expiresIn = object.value(QStringLiteral("expires_in"));
    const QJsonValue expiresAt = object.value(QStringLiteral("expires_at"));
    // An absurd expiry is held to a month (or now): a date past what the stored session can
    // keep would sign the user out at the next launch.
    const auto clamped = [&](double seconds) {
        return now.addMSecs(qint64(std::clamp(seconds, 0.0, double(longestSessionSeconds)) * 1000));
    };
    // The relative lifetime is preferred because it does not depend on this machine's clock
    // agreeing with the server's.
    if (expiresIn.isDouble())
        session.expiresAt = clamped(expiresIn.toDouble());
    else if (expiresAt.isDouble()) {
        const double at = expiresAt.toDouble();
        // With now at 1000, an expires_at of 4600 leaves 3600 seconds and is kept as given. One of
        // 900 leaves -100, which clamped() turns into now.
        const double left = at - double(now.toSecsSinceEpoch());
        session.expiresAt = left >= 0 && left <= double(longestSessionSeconds)
                                ? QDateTime::fromSecsSinceEpoch(qint64(at), Qt::UTC)
                                : clamped(left);
    } else
        throw Error::decoding();
    const QJsonObject user = object.value(QStringLiteral("user")).toObject();
    // The answer's own user comes first. Without a usable id there, the access token's "sub" claim
    // stands in, and without either there is no session.
    const std::optional<QString> id = stringMember(user, "id");
    if (id && !id->isEmpty())
        session.userId = *id;
    else if (const std::optional<QString> subject = jwtSubject(session.accessToken))
        session.userId = *subject;
    else
        throw Error::decoding();
    const std::optional<QString> email = stringMember(user, "email");
    if (email && !email->isEmpty())
        session.email = email;
    return session;
}

// Tells a session that is gone for good from a refresh that merely failed. The fields are tried
// from the most exact to the loosest, and the first one found decides alone.
bool isSessionRevokedResponse(int status, const QByteArray& body) {
    if (status != 400)
        return false;
    const QJsonObject object = objectOf(body);
    std::optional<QString> code = stringMember(object, "error_code");
    if (!code)
        code = stringMember(object, "code");
    // A known code settles it: with error_code "validation_failed" the result is false even if the
    // message begins with "Invalid Refresh Token".
    if (code) {
        static const QStringList revoked = {
            QStringLiteral("refresh_token_not_found"), QStringLiteral("refresh_token_already_used"),
            QStringLiteral("session_not_found"), QStringLiteral("session_expired")};
        return revoked.contains(*code);
    }
    if (const std::optional<QString> error = stringMember(object, "error"))
        return *error == QLatin1String("invalid_grant");
    // Reached when there is neither a string code nor an "error". {"code":400,"msg":"Invalid
    // Refresh Token: Already Used"} gets here, as its code is a number, and counts as revoked.
    std::optional<QString> message = stringMember(object, "msg");
    if (!message)
        message = stringMember(object, "message");
    return message && message->startsWith(QLatin1String("Invalid Refresh Token"));
}

// Chooses the error by the wording of the message first and by the status after that.
SupabaseAuthError mapAuthServerError(int status, const QByteArray& body) {
    const QJsonObject object = objectOf(body);
    QString message;
    // The first key holding a string wins, so a readable description is preferred to the short
    // "error" value.
    for (const char* key : {"error_description", "msg", "message", "error"}) {
        if (const std::optional<QString> value = stringMember(object, key)) {
            message = *value;
            break;
        }
    }
    // Lowered for comparing only; a server error below keeps the message as it was written.
    const QString lowered = message.toLower();
    if (lowered.contains(QLatin1String("already registered")) ||
        lowered.contains(QLatin1String("already been registered")) ||
        lowered.contains(QLatin1String("user already exists")))
        return Error::emailInUse();
    // Has to come before the status check: a 400 saying "Email not confirmed" would otherwise be
    // reported as wrong credentials.
    if (lowered.contains(QLatin1String("email not confirmed")))
        return Error::emailNotConfirmed();
    // Needs "password" together with a sign of weakness: "Password should be at least 6
    // characters" matches, "Invalid password" does not.
    if (lowered.contains(QLatin1String("password")) &&
        (lowered.contains(QLatin1String("weak")) || lowered.contains(QLatin1String("at least"))))
        return Error::weakPassword();
    if (status == 400 || status == 401)
        return Error::invalidCredentials();
    // Without a message the status stands in, so a 500 with an empty body reads "status 500".
    return Error::server(message.isEmpty() ? QStringLiteral("status %1").arg(status) : message);
}

}  // namespace zeto
