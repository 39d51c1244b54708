#pragma once
#include <QDateTime>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "account/SubjectMirror.h"
#include "account/SupabaseAuthClient.h"
#include "account/SupabaseSession.h"
#include "app/foundation/SecretStore.h"

namespace zeto {

// Keeps the signed-in session in memory and in the secret store, and hands out valid access
// tokens. Its state is touched one caller at a time, never across a network wait: a sign-out
// while a refresh is under way wins, and the refresh's answer is dropped.
class CloudSessionService {
public:
    using Clock = std::function<QDateTime()>;

    // Loads the session stored under "ZetoReader.SupabaseSession" (none when absent or
    // unreadable); makes no request.
    CloudSessionService(SupabaseAuthClient auth, std::shared_ptr<SecretStoring> secrets,
                        Clock now = &QDateTime::currentDateTimeUtc);

    const SupabaseAuthClient& auth() const { return auth_; }
    SecretStoring& secrets() { return *secrets_; }
    std::optional<SupabaseSession> session() const;
    // The signed-in user's id for synchronous readers; shared with them.
    const std::shared_ptr<SubjectMirror>& subjectMirror() const { return subjectMirror_; }

    // Keeps the session (memory, mirror and store).
    void store(const SupabaseSession& session);
    // A token valid for at least another 60 s, refreshing the session first when needed.
    // Blocking; throws SupabaseAuthError (`notSignedIn` without a session, with no request).
    QString validAccessToken(const CancelFlag* cancel = nullptr);
    // Tells the backend (its answer does not matter), then forgets the session everywhere.
    void signOut();

private:
    // One refresh per refresh token at a time: callers that need the same one wait for it.
    struct Refresh {
        QString refreshToken;
        bool done = false;
        std::exception_ptr error;
    };
    void keepLocked(const std::optional<SupabaseSession>& session);

    SupabaseAuthClient auth_;
    std::shared_ptr<SecretStoring> secrets_;
    Clock now_;
    std::shared_ptr<SubjectMirror> subjectMirror_ = std::make_shared<SubjectMirror>();
    mutable std::mutex mutex_;
    std::condition_variable refreshed_;
    std::optional<SupabaseSession> session_;
    std::shared_ptr<Refresh> refresh_;
};

}  // namespace zeto
