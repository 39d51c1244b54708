#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "account/SupabaseAuthError.h"
#include "account/SupabaseSession.h"
#include "platform/http/CancelFlag.h"
#include "platform/http/HttpTransport.h"

namespace zeto {

// The auth backend's REST interface (paths under "auth/v1/"). Every call blocks its thread (never
// the main thread's event loop) and throws SupabaseAuthError. Nothing here is logged: answers
// carry tokens and addresses.
struct SupabaseAuthClient {
    struct User {
        QString id;
        std::optional<QString> email;
    };

    QUrl baseURL;
    QString anonKey;                         // sent as "apikey" with every request
    std::shared_ptr<HttpTransport> session;  // every request goes through it

    // The password grant.
    SupabaseSession signInWithPassword(const QString& email, const QString& password,
                                       const CancelFlag* cancel = nullptr) const;
    // The new account's session, or none when it must first be confirmed by e-mail.
    std::optional<SupabaseSession> signUp(const QString& email, const QString& password,
                                          const CancelFlag* cancel = nullptr) const;
    // The refresh grant: `sessionRevoked` when the backend no longer knows the token.
    SupabaseSession refreshSession(const QString& refreshToken,
                                   const CancelFlag* cancel = nullptr) const;
    // The browser sign-in's code, exchanged with the verifier its challenge was made from.
    SupabaseSession exchangeAuthCode(const QString& code, const QString& codeVerifier,
                                     const CancelFlag* cancel = nullptr) const;
    User user(const QString& accessToken, const CancelFlag* cancel = nullptr) const;
    // Ends the session at the backend; the outcome is not reported.
    void signOut(const QString& accessToken) const;

    // The Google sign-in page: after it the backend sends the browser to `redirect` with a code
    // for `codeChallenge` (the SHA-256 of the verifier, base64url).
    QUrl googleAuthorizationURL(const QUrl& redirect, const QString& codeChallenge) const;
    // `base` + "auth/v1/logout" with the one query item "scope" = "local".
    static QUrl logoutURL(const QUrl& base);
    // How the refresh grant reads a failing status.
    static SupabaseAuthError refreshFailure(int status, const QByteArray& body);
    // A token answer as a session, its expiry counted from `now` and kept within
    // `longestSessionSeconds` of it; throws `decoding`, also for an access token that is not a
    // JWT of at most `longestTokenLength` characters or a refresh token with control characters.
    static SupabaseSession sessionFromTokenAnswer(const QByteArray& body, const QDateTime& now);
    static constexpr qsizetype longestTokenLength = 16 * 1024;
    static constexpr qint64 longestSessionSeconds = 30LL * 24 * 3600;
};

// Whether a failed refresh means the backend dropped the session (not an outage): only a 400 whose
// error code, else legacy error, else message says so.
bool isSessionRevokedResponse(int status, const QByteArray& body);
// The error a failing answer of any other auth call stands for.
SupabaseAuthError mapAuthServerError(int status, const QByteArray& body);

}  // namespace zeto
