#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "support/StandInHttpServer.h"

namespace zeto::test {

// Plays the hosted auth backend on 127.0.0.1 (the subset of its interface the account uses):
// password and refresh grants with rotating refresh tokens, sign-up with or without an e-mail
// confirmation, the Google authorisation page (it sends the browser straight back with a code for
// the configured Google account), the code exchange with its proof key, user and logout. Access
// tokens are unsigned JWTs whose "sub" is the user's id. Every request but the browser's must
// carry its key: `apiKey`, or the built application's own for a test that starts it.
class StandInAuthBackend {
public:
    using Request = StandInHttpServer::Request;
    using Reply = StandInHttpServer::Reply;
    static constexpr const char* apiKey = "stand-in-anon-key";

    explicit StandInAuthBackend(const QByteArray& key = apiKey);
    ~StandInAuthBackend();

    QUrl baseURL() const { return server_->baseURL(); }
    QList<Request> requests() const { return server_->requests(); }
    // Requests to "auth/v1/<endpoint>" (and, when given, with that grant type).
    QList<Request> requestsTo(const QString& endpoint, const QString& grant = {}) const;

    void addAccount(const QString& email, const QString& password, bool confirmed = true);
    void setSignUpNeedsConfirmation(bool needed);
    // Who signs in on the Google page; none: the page refuses.
    void setGoogleAccount(const std::optional<QString>& email);
    // The "expires_in" of sessions issued from now on.
    void setAccessTokenLifetime(int seconds);
    // Answers every refresh with this instead (none: the normal rules).
    void setRefreshAnswer(const std::optional<Reply>& reply);
    // Refresh answers wait until the returned gate opens.
    std::shared_ptr<StandInHttpServer::Gate> holdRefreshes();

    // The user id the backend gave an e-mail address (empty when unknown).
    QString userId(const QString& email) const;
    // Whether a refresh token would still be honoured.
    bool isLive(const QString& refreshToken) const;
    int liveSessionCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<StandInHttpServer> server_;
};

}  // namespace zeto::test
