/*
 * Guards one session with a mutex and mirrors each change to the subject mirror and the secret
 * store through `keepLocked`. `validAccessToken` returns the held token or renews it, with
 * concurrent callers sharing one request. Network calls run with the mutex released, so the
 * session may change meanwhile and is compared again before a result is applied.
 */
#include "account/CloudSessionService.h"

namespace zeto {
namespace {
// At 12:00:00 a token that expires at 12:01:00 or later is handed out as it is; one that expires
// at 12:00:59 is refreshed first.
constexpr qint64 refreshMarginSeconds = 60;
}

CloudSessionService::CloudSessionService(SupabaseAuthClient auth,
                                         std::shared_ptr<SecretStoring> secrets, Clock now)
    : auth_(std::move(auth)), secrets_(std::move(secrets)), now_(std::move(now)) {
    if (const std::optional<QString> stored =
            secrets_->get(QString::fromLatin1(SupabaseSession::secretKey)))
        session_ = SupabaseSession::decode(stored->toUtf8());
    // An expired session still names its user until it is refreshed or dropped.
    subjectMirror_->setSubject(session_ ? jwtSubject(session_->accessToken) : std::nullopt);
}

std::optional<SupabaseSession> CloudSessionService::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

// The caller must hold `mutex_`. An empty session clears memory, mirror and store alike, so the
// three do not drift apart.
void CloudSessionService::keepLocked(const std::optional<SupabaseSession>& session) {
    session_ = session;
    subjectMirror_->setSubject(session ? jwtSubject(session->accessToken) : std::nullopt);
    const QString key = QString::fromLatin1(SupabaseSession::secretKey);
    secrets_->set(
        session ? std::optional<QString>(QString::fromUtf8(session->encoded())) : std::nullopt,
        key);
}

void CloudSessionService::store(const SupabaseSession& session) {
    std::lock_guard lock(mutex_);
    keepLocked(session);
}

QString CloudSessionService::validAccessToken(const CancelFlag* cancel) {
    std::unique_lock lock(mutex_);
    // After a wait everything is checked from the top, because the session may have been renewed,
    // replaced or signed out by then.
    for (;;) {
        if (!session_)
            throw SupabaseAuthError::notSignedIn();
        if (session_->expiresAt >= now_().addSecs(refreshMarginSeconds))
            return session_->accessToken;
        // A refresh running for a different token belongs to a session since replaced, so it is
        // not waited for and this caller starts its own.
        if (!refresh_ || refresh_->refreshToken != session_->refreshToken)
            break;
        // Another caller is refreshing this very token: its outcome is ours too.
        const std::shared_ptr<Refresh> running = refresh_;
        // `running` keeps the record alive after `refresh_` is reset, and its `done` flag makes
        // spurious wake-ups harmless.
        refreshed_.wait(lock, [&] { return running->done; });
        if (running->error)
            std::rethrow_exception(running->error);
    }

    auto mine = std::make_shared<Refresh>();
    mine->refreshToken = session_->refreshToken;
    refresh_ = mine;
    lock.unlock();

    std::optional<SupabaseSession> renewed;
    std::exception_ptr failure;
    try {
        renewed = auth_.refreshSession(mine->refreshToken, cancel);
    } catch (...) {
        failure = std::current_exception();
    }

    lock.lock();
    // The refresh token identifies the session: if it differs now, someone signed out or in during
    // the request, and the answer must not overwrite that.
    const bool stillHeld = session_ && session_->refreshToken == mine->refreshToken;
    std::optional<QString> token;
    if (renewed) {
        if (stillHeld) {
            keepLocked(renewed);
            token = renewed->accessToken;
        } else if (session_) {
            token = session_->accessToken;  // signed in again meanwhile
        } else {
            failure = std::make_exception_ptr(SupabaseAuthError::notSignedIn());  // signed out
        }
    } else {
        // Rethrown just to look at its kind. A revoked session is dropped if it is still held;
        // after any other failure it stays, so a later call can try again.
        try {
            std::rethrow_exception(failure);
        } catch (const SupabaseAuthError& error) {
            if (error.kind() == SupabaseAuthError::Kind::sessionRevoked && stillHeld)
                keepLocked(std::nullopt);
        } catch (...) {
        }
    }
    mine->error = failure;
    mine->done = true;
    // Another caller may have put a refresh for a newer token in this slot, and that one must
    // stay.
    if (refresh_ == mine)
        refresh_.reset();
    lock.unlock();
    refreshed_.notify_all();
    if (failure)
        std::rethrow_exception(failure);
    return *token;
}

// The token is copied out first so that the request runs unlocked; other callers can still read
// the session until it is cleared at the end.
void CloudSessionService::signOut() {
    std::optional<QString> token;
    {
        std::lock_guard lock(mutex_);
        if (session_)
            token = session_->accessToken;
    }
    if (token)
        auth_.signOut(*token);
    std::lock_guard lock(mutex_);
    keepLocked(std::nullopt);
}

}  // namespace zeto
