#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

#include "speech/CloudFailureDescribing.h"

namespace zeto {

// The account's errors; the user sees `localizedDescription`. Also what the token provider of the
// cloud clients throws when no access token can be had.
class SupabaseAuthError : public std::exception, public AccessTokenFailureClassifying {
public:
    enum class Kind {
        network,
        timeout,
        server,
        invalidCredentials,
        emailNotConfirmed,
        emailInUse,
        weakPassword,
        decoding,
        sessionRevoked,
    };

    static SupabaseAuthError network(const QString& text);
    static SupabaseAuthError timeout(const QString& text);
    static SupabaseAuthError server(const QString& text);
    static SupabaseAuthError invalidCredentials();
    static SupabaseAuthError emailNotConfirmed();
    static SupabaseAuthError emailInUse();
    static SupabaseAuthError weakPassword();
    static SupabaseAuthError decoding();
    static SupabaseAuthError sessionRevoked();
    // `server` "not signed in": there is no session to take a token from.
    static SupabaseAuthError notSignedIn();
    bool isNotSignedIn() const;
    // `server` "cancelled": the user closed the browser sign-in.
    static SupabaseAuthError cancelled();
    bool isCancelled() const;

    Kind kind() const { return kind_; }
    QString text() const { return text_; }  // what `network`, `timeout` and `server` carry
    QString englishDescription() const;
    QString localizedDescription() const;
    std::optional<CloudFailure::Cause> accessTokenFailureCause() const override;
    const char* what() const noexcept override { return what_.constData(); }

    bool operator==(const SupabaseAuthError& other) const {
        return kind_ == other.kind_ && text_ == other.text_;
    }

private:
    SupabaseAuthError(Kind kind, QString text);
    Kind kind_;
    QString text_;
    QByteArray what_;
};

}  // namespace zeto
