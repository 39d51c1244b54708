/*
 * Runs the account operations by joining three parts: the session service that holds tokens, the
 * shared state that observers watch, and the browser used for Google. The sign-in paths all end in
 * `keep`, which stores the session and then publishes it. A failed request throws before `keep` is
 * reached, so the earlier session and state stay as they were. The free functions at the end wrap
 * the account and its state in callables that hold them weakly.
 */
#include "account/CloudAccount.h"

#include "account/GoogleSignInRequest.h"
#include "platform/log/Log.h"

namespace zeto {

CloudAccount::CloudAccount(std::shared_ptr<CloudSessionService> session,
                           std::shared_ptr<CloudAccountState> state,
                           std::shared_ptr<SecretStoring> secrets,
                           std::shared_ptr<WebAuthenticationSession> browser)
    : session_(std::move(session)),
      state_(std::move(state)),
      secrets_(std::move(secrets)),
      browser_(std::move(browser)) {}

// Stores before publishing, so an observer that reacts by asking for a token already finds the
// session. The backend's e-mail wins over the typed one; with neither, the account is published as
// signed in without an address.
void CloudAccount::keep(const SupabaseSession& session, const QString& typedEmail) {
    session_->store(session);
    std::optional<QString> email = session.email;
    if (!email && !typedEmail.isEmpty())
        email = typedEmail;
    state_->setSignedIn(true, email);
    qCInfo(log::app(), "Account: signed in.");
}

void CloudAccount::signIn(const QString& email, const QString& password, const CancelFlag* cancel) {
    keep(session_->auth().signInWithPassword(email, password, cancel), email);
}

bool CloudAccount::signUp(const QString& email, const QString& password, const CancelFlag* cancel) {
    const std::optional<SupabaseSession> created = session_->auth().signUp(email, password, cancel);
    // No session means there is nothing to keep yet, so the published state is left alone.
    if (!created)
        return false;
    keep(*created, email);
    return true;
}

void CloudAccount::signInWithGoogle(const CancelFlag* cancel) {
    // One request serves the whole attempt: its challenge goes into the page address, and its
    // verifier must be the matching one when the code is exchanged.
    const GoogleSignInRequest request = GoogleSignInRequest::make();
    const QUrl page =
        session_->auth().googleAuthorizationURL(request.redirectURL(), request.codeChallenge());
    // Any process of the user that sees the browser's address knows the state: a callback whose
    // code the backend refuses is not the end of the sign-in, the browser's own one may follow.
    std::optional<SupabaseSession> session;
    // Remembers the latest refusal, so that a wait which later ends without success can report it.
    std::optional<SupabaseAuthError> refused;
    GoogleSignInRequest::Outcome outcome;
    // Handles one matching callback. Returning true ends the wait, false keeps it going for
    // another callback.
    const auto exchange = [&](const QUrl& callback) {
        outcome = GoogleSignInRequest::outcome(callback);
        // A callback without a code ends the wait with `session` still empty; the check after the
        // wait turns `outcome` into an error.
        if (!outcome.code)
            return true;
        try {
            session =
                session_->auth().exchangeAuthCode(*outcome.code, request.codeVerifier, cancel);
            return true;
        } catch (const SupabaseAuthError& error) {
            using Kind = SupabaseAuthError::Kind;
            // A connection failure says nothing about whether the code is good, so it is thrown on
            // instead of being counted as a refusal.
            if (error.kind() == Kind::network || error.kind() == Kind::timeout)
                throw;
            qCWarning(log::app(), "Account: a sign-in callback's code was refused; waiting on.");
            refused = error;
            return false;
        }
    };
    try {
        browser_->authenticate(
            page, [request](const QUrl& url) { return request.matches(url); }, cancel,
            googleSignInTimeoutMs, exchange);
    } catch (const WebAuthenticationError& error) {
        // If a code was refused before the wait was cancelled or ran out, that refusal is thrown,
        // as it tells more than a plain cancellation.
        if (error.code() == WebAuthenticationError::Code::cancelled)
            throw refused ? *refused : SupabaseAuthError::cancelled();
        throw SupabaseAuthError::network(error.description());
    }
    if (!session) {
        if (outcome.error)
            throw SupabaseAuthError::server(*outcome.error);
        throw SupabaseAuthError::network(QStringLiteral("sign-in failed"));
    }
    // Nothing was typed here, so the address can come only from the session.
    keep(*session, {});
}

QString CloudAccount::accessToken(const CancelFlag* cancel) {
    try {
        return session_->validAccessToken(cancel);
    } catch (const SupabaseAuthError& error) {
        // The session is read again rather than assumed gone: the service drops it only if it is
        // still the one that was refused, and a newer sign-in may have replaced it. Several
        // callers may fail together here; repeating the same state notifies nobody twice.
        if (error.kind() == SupabaseAuthError::Kind::sessionRevoked) {
            const std::optional<SupabaseSession> held = session_->session();
            state_->setSignedIn(held.has_value(), held ? held->email : std::nullopt);
            qCInfo(log::app(), "Account: the backend ended the session; signed out.");
        }
        throw;
    }
}

void CloudAccount::publishSessionState() {
    const std::optional<SupabaseSession> held = session_->session();
    state_->setSignedIn(held.has_value(), held ? held->email : std::nullopt);
}

void CloudAccount::signOut() {
    session_->signOut();
    state_->setSignedIn(false, std::nullopt);
    qCInfo(log::app(), "Account: signed out.");
}

QString CloudAccount::memoryOnlySessionNotice() {
    return QStringLiteral(
        "There is no keyring to keep your sign-in, so you will have to sign in again after "
        "ZetoReader restarts.");
}

// The pointer is locked on each call, and the strong reference keeps the account alive until that
// call returns.
std::function<QString()> accountTokenProvider(const std::weak_ptr<CloudAccount>& account) {
    return [account] {
        const std::shared_ptr<CloudAccount> live = account.lock();
        if (!live)
            throw SupabaseAuthError::notSignedIn();
        return live->accessToken();
    };
}

std::function<bool()> accountSignedInTest(const std::weak_ptr<CloudAccountState>& state) {
    return [state] {
        const std::shared_ptr<CloudAccountState> live = state.lock();
        return live && live->signedIn();
    };
}

// `account` must not be null, since its state is read here. The result does not keep the account
// alive.
CloudTTSDependencies accountCloudDependencies(const std::shared_ptr<CloudAccount>& account) {
    return {accountTokenProvider(account), accountSignedInTest(account->state())};
}

}  // namespace zeto
