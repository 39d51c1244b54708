#pragma once
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "account/CloudAccount.h"
#include "account/CloudSessionService.h"
#include "account/SupabaseSession.h"
#include "platform/defaults/Defaults.h"
#include "platform/http/HttpTransport.h"
#include "telemetry/TelemetryService.h"

// The doubles around the real telemetry service in the ownership checks: a scripted token source,
// a stub that records every upload and plays the auth backend, JWT-shaped fixture tokens and the
// scenario service.
namespace zeto::RuzSelfTest {

// Access tokens on demand; none means signed out.
class TokenScript {
public:
    void setToken(std::optional<QString> token);
    int count() const;
    // The uploader's token provider: counts the request, then gives the token or throws.
    std::function<QString()> provider();

private:
    mutable QMutex lock_;
    std::optional<QString> token_;
    int count_ = 0;
};

// What reaches the stub: uploads to the telemetry placeholder, anything else as the auth backend.
struct OwnerStub {
    struct Sent {
        std::optional<QString> authorization;
        QStringList eventIDs;
        QStringList crashIDs;
    };

    // Forgets what was sent and scripts the auth backend's answers (then 204, empty).
    static void reset(const QList<QPair<int, QByteArray>>& authAnswers = {});
    static QList<Sent> sent();
    static int authRequestCount();
    // A session whose every request goes to the stub.
    static std::shared_ptr<HttpTransport> makeSession();
};

// The ids under `arrayKey` of a JSON object, each object's string `idKey` (others skipped).
QStringList collectIDs(const std::optional<QJsonObject>& object, const QString& arrayKey,
                       const QString& idKey);

// A token in the shape of a JWT whose claims hold `sub` when given; the same text for the same
// subject every time. Nothing verifies it.
QString makeFixtureAccessToken(const std::optional<QString>& sub);
// The signed-in session of a fixture user: the fixture token, "refresh-" and the id, an hour to go
// (or an hour past when `expired`).
SupabaseSession makeFixtureSession(const QString& userID, bool expired = false);

// The real account over the stub's auth branch, with a spool and a service that stamps rows with
// the session's subject and uploads with the account's token.
struct OwnershipAccountRig {
    std::shared_ptr<InMemorySecretStore> secrets;
    std::shared_ptr<CloudSessionService> sessionService;
    std::shared_ptr<CloudAccount> account;
    std::shared_ptr<TelemetryQueue> queue;
    std::unique_ptr<TelemetryService> telemetry;

    std::optional<QString> subject() const { return sessionService->subjectMirror()->subject(); }
    // Both blocking steps run on a thread of their own while the run loop turns; their outcome is
    // not looked at.
    void signIn(const QString& userID);
    void signOut();
};
OwnershipAccountRig makeOwnershipAccountRig(const QString& spoolFile, const QString& userID,
                                            bool expired);

// A private defaults suite, with the disclosure marked shown when asked.
std::shared_ptr<Defaults> makeOwnershipDefaults(bool disclosureShown);
TelemetryUploader makeOwnerStubUploader(std::function<QString()> tokenProvider);
// The scenario service, built field by field: always online, a fresh secret store, no timer.
std::unique_ptr<TelemetryService> makeOwnershipService(
    std::shared_ptr<TelemetryQueue> queue, std::optional<TelemetryUploader> uploader,
    bool disclosureShown, std::function<std::optional<QString>()> currentOwner,
    std::function<bool()> isEnabled = [] { return true; });

}  // namespace zeto::RuzSelfTest
