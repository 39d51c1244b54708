#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "account/CloudAccount.h"
#include "platform/http/HttpTransport.h"
#include "platform/urlopener/fake/RecordingUrlOpener.h"
#include "support/StandInAuthBackend.h"

namespace zeto::test {

// An account against the stand-in auth backend, with its secrets in memory and a recording
// browser; `relaunch` builds everything anew over the same secrets, as a restart would.
struct AccountRig {
    StandInAuthBackend backend;
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<WebAuthenticationSession> browser =
        std::make_shared<WebAuthenticationSession>(opener);
    std::shared_ptr<CloudSessionService> session;
    std::shared_ptr<CloudAccountState> state;
    std::shared_ptr<CloudAccount> account;

    AccountRig() { relaunch(); }
    SupabaseAuthClient client() const {
        return {backend.baseURL(), QString::fromLatin1(StandInAuthBackend::apiKey),
                makeNetworkHttpTransport()};
    }
    void relaunch() {
        session = std::make_shared<CloudSessionService>(client(), secrets);
        state = std::make_shared<CloudAccountState>();
        account = std::make_shared<CloudAccount>(session, state, secrets, browser);
    }
    std::optional<SupabaseSession> stored() const {
        const auto text = secrets->get(QString::fromLatin1(SupabaseSession::secretKey));
        return text ? SupabaseSession::decode(text->toUtf8()) : std::nullopt;
    }
};

// The SupabaseAuthError `work` threw, or none when it returned.
inline std::optional<SupabaseAuthError> authErrorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const SupabaseAuthError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace zeto::test
