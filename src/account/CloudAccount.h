#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "account/CloudAccountState.h"
#include "account/CloudSessionService.h"
#include "app/foundation/SecretStore.h"
#include "platform/http/CancelFlag.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "speech/CloudTTSDependencies.h"

namespace zeto {

// The cloud account: signs in and out, keeps the session and publishes who is signed in. Every
// operation but `publishSessionState` talks to the backend and blocks its thread (never the main
// thread's event loop); failures throw SupabaseAuthError and change nothing.
class CloudAccount {
public:
    // How long a Google sign-in waits for the browser to come back.
    static constexpr int googleSignInTimeoutMs = 10 * 60 * 1000;

    CloudAccount(
        std::shared_ptr<CloudSessionService> session, std::shared_ptr<CloudAccountState> state,
        std::shared_ptr<SecretStoring> secrets,
        std::shared_ptr<WebAuthenticationSession> browser = systemWebAuthenticationSession());

    CloudSessionService& session() { return *session_; }
    const std::shared_ptr<CloudAccountState>& state() const { return state_; }
    SecretStoring& secrets() { return *secrets_; }
    WebAuthenticationSession& browser() { return *browser_; }

    void signIn(const QString& email, const QString& password, const CancelFlag* cancel = nullptr);
    // True when the backend answered with a session (now signed in); false when the account was
    // created but must first be confirmed by e-mail (nothing stored).
    bool signUp(const QString& email, const QString& password, const CancelFlag* cancel = nullptr);
    // Opens the Google sign-in in the browser and waits for its callback. The user giving up
    // (`browser().cancelWaiting()`, `cancel`, or the time running out) throws `cancelled`; a
    // browser that cannot be started throws `network`.
    void signInWithGoogle(const CancelFlag* cancel = nullptr);
    // A valid access token; a session the backend revoked leaves the state signed out.
    QString accessToken(const CancelFlag* cancel = nullptr);
    // Reads the stored session and publishes whether it exists, with its e-mail.
    void publishSessionState();
    void signOut();

    // False when the session is kept for this run only (no usable keyring).
    bool sessionSurvivesRelaunch() const { return secrets_->survivesRelaunch(); }
    // The notice that a session kept in memory must be signed in again after a restart (English).
    static QString memoryOnlySessionNotice();

private:
    void keep(const SupabaseSession& session, const QString& typedEmail);

    std::shared_ptr<CloudSessionService> session_;
    std::shared_ptr<CloudAccountState> state_;
    std::shared_ptr<SecretStoring> secrets_;
    std::shared_ptr<WebAuthenticationSession> browser_;
};

// The token provider the cloud clients are given: the account's `accessToken`, held weakly (an
// account that is gone gives `notSignedIn`). Called on worker threads.
std::function<QString()> accountTokenProvider(const std::weak_ptr<CloudAccount>& account);
// Whether an account is signed in now, read under the state's lock.
std::function<bool()> accountSignedInTest(const std::weak_ptr<CloudAccountState>& state);
// Both, as the cloud speech engines take them.
CloudTTSDependencies accountCloudDependencies(const std::shared_ptr<CloudAccount>& account);

}  // namespace zeto
