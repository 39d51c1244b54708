/*
 * Builds the doubles that let the ownership checks drive the telemetry and account services
 * without a network. Requests from a session made here end in one responder, which splits them by
 * host into recorded uploads and scripted auth replies. What it records lives in a single
 * process-wide state behind a mutex, so a scenario that uploads starts with a reset and reads the
 * results back as copies. The account rig joins secrets, session, account, spool and telemetry in
 * dependency order, so the subject that tags a row and the token that uploads it come from the
 * same session.
 */
#include "diagnostics/RuzTelemetryOwnershipRig.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

#include "BuildSettings.h"
#include "account/SupabaseAuthError.h"
#include "diagnostics/AwaitSynchronously.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "platform/http/fake/StubHttpTransport.h"

namespace zeto::RuzSelfTest {

namespace {

// The responder tells telemetry from auth by host alone, so these two hosts must stay different.
// The .invalid domain is reserved and never resolves, so a request that slipped past the stub
// would reach no server.
const QUrl kTelemetryPlaceholder(QStringLiteral("https://telemetry.zetoreader.invalid/"));
const QUrl kAuthPlaceholder(QStringLiteral("https://auth.zetoreader.invalid/"));
const QString kFixtureEmail = QStringLiteral("reader@example.com");

// The lock guards all the other fields: checks poll them while a flush may still be sending.
struct StubState {
    QMutex lock;
    QList<OwnerStub::Sent> sent;
    // Used up from the front, one per auth request, so the order given to reset() is the order of
    // the replies.
    QList<QPair<int, QByteArray>> authAnswers;
    int authRequestCount = 0;
};

// Built on first use and then kept for the life of the process. Uploads from one scenario stay
// visible to the next unless reset() runs between them.
StubState& state() {
    static StubState shared;
    return shared;
}

// JWT segments use the URL alphabet without "=" padding, which plain toBase64() would add.
QByteArray base64url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Runs for each request of a stub session. The body is parsed before the lock is taken, so the
// lock covers just the shared state.
StubHttpTransport::Answer answer(const HttpRequest& request) {
    StubState& s = state();
    if (request.url.host() == kTelemetryPlaceholder.host()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
        // A body that is not a JSON object becomes nullopt and yields empty id lists. The upload
        // is still recorded, so a malformed request counts in sent() instead of vanishing.
        const std::optional<QJsonObject> body =
            document.isObject() ? std::optional<QJsonObject>(document.object()) : std::nullopt;
        OwnerStub::Sent sent{
            std::nullopt, collectIDs(body, QStringLiteral("events"), QStringLiteral("eventId")),
            collectIDs(body, QStringLiteral("crashes"), QStringLiteral("reportId"))};
        // A missing or empty header leaves the field nullopt, so a check can tell an upload
        // without a token from one with the wrong token.
        const QByteArray authorization = request.header("Authorization");
        if (!authorization.isEmpty())
            sent.authorization = QString::fromUtf8(authorization);
        QMutexLocker locker(&s.lock);
        s.sent.append(sent);
        return StubHttpTransport::Respond{200, R"({"ok":true})"};
    }
    QMutexLocker locker(&s.lock);
    // Counted before the reply is chosen, so requests that fall through to the default 204 are
    // included.
    ++s.authRequestCount;
    if (s.authAnswers.isEmpty())
        return StubHttpTransport::Respond{204, {}};
    const auto [status, body] = s.authAnswers.takeFirst();
    return StubHttpTransport::Respond{status, body};
}

}  // namespace

void TokenScript::setToken(std::optional<QString> token) {
    QMutexLocker locker(&lock_);
    token_ = std::move(token);
}

int TokenScript::count() const {
    QMutexLocker locker(&lock_);
    return count_;
}

// The lambda holds a bare pointer to this script, so the script must outlive any uploader that
// uses it. It counts before it looks at the token, so a signed-out attempt that ends in the
// exception still raises count(); the disclosure scenario waits on exactly that. The locker
// releases the mutex when the exception leaves.
std::function<QString()> TokenScript::provider() {
    return [this] {
        QMutexLocker locker(&lock_);
        ++count_;
        if (!token_)
            throw SupabaseAuthError::notSignedIn();
        return *token_;
    };
}

// One lock covers all three fields, so no request can see new answers beside an old count.
void OwnerStub::reset(const QList<QPair<int, QByteArray>>& authAnswers) {
    QMutexLocker locker(&state().lock);
    state().sent.clear();
    state().authAnswers = authAnswers;
    state().authRequestCount = 0;
}

// Returns a copy taken under the lock. It does not grow with later uploads, so callers fetch it
// again after another flush.
QList<OwnerStub::Sent> OwnerStub::sent() {
    QMutexLocker locker(&state().lock);
    return state().sent;
}

int OwnerStub::authRequestCount() {
    QMutexLocker locker(&state().lock);
    return state().authRequestCount;
}

// Each call makes a new transport, but all share the one responder, so the uploader's and the auth
// client's traffic land in the same state.
std::shared_ptr<HttpTransport> OwnerStub::makeSession() {
    auto session = std::make_shared<StubHttpTransport>();
    session->setResponder(answer);
    return session;
}

// Keeps array order and duplicates, which lets checks compare whole lists. A missing array, an
// entry that is not an object and an id that is not a string all turn into empty or undefined JSON
// values, so they add nothing and raise no error.
QStringList collectIDs(const std::optional<QJsonObject>& object, const QString& arrayKey,
                       const QString& idKey) {
    QStringList ids;
    if (!object)
        return ids;
    for (const QJsonValue& item : object->value(arrayKey).toArray()) {
        const QJsonValue id = item.toObject().value(idKey);
        if (id.isString())
            ids << id.toString();
    }
    return ids;
}

QString makeFixtureAccessToken(const std::optional<QString>& sub) {
    const QByteArray header =
        QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("HS256")},
                                  {QStringLiteral("typ"), QStringLiteral("JWT")}})
            .toJson(QJsonDocument::Compact);
    // The expiry claim is the same far-off time in all fixture tokens. An expired fixture session
    // therefore differs just in its own expiry date, not in its token text.
    QJsonObject claims{{QStringLiteral("aud"), QStringLiteral("authenticated")},
                       {QStringLiteral("role"), QStringLiteral("authenticated")},
                       {QStringLiteral("exp"), 4102444800.0}};
    // Without a value the claim is left out, while an empty string is written as an empty claim.
    // The derivation check uses both forms.
    if (sub)
        claims.insert(QStringLiteral("sub"), *sub);
    // Object keys come out sorted, so a subject always gives the same text.
    return QString::fromLatin1(base64url(header) + '.' +
                               base64url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) +
                               ".c2VsZnRlc3Qt");
}

SupabaseSession makeFixtureSession(const QString& userID, bool expired) {
    return {makeFixtureAccessToken(userID), QStringLiteral("refresh-") + userID,
            QDateTime::currentDateTimeUtc().addSecs(expired ? -3600 : 3600), userID, kFixtureEmail};
}

// The lambda copies the shared pointer and the session, so the work on the other thread does not
// depend on this rig staying alive. An exception is dropped here; a failed sign-in shows up in the
// scenario's later checks on tokens and rows.
void OwnershipAccountRig::signIn(const QString& userID) {
    const std::shared_ptr<CloudSessionService> service = sessionService;
    const SupabaseSession session = makeFixtureSession(userID);
    try {
        awaitSynchronously([service, session] { service->store(session); });
    } catch (...) {
    }
}

void OwnershipAccountRig::signOut() {
    const std::shared_ptr<CloudAccount> signedIn = account;
    try {
        awaitSynchronously([signedIn] { signedIn->signOut(); });
    } catch (...) {
    }
}

OwnershipAccountRig makeOwnershipAccountRig(const QString& spoolFile, const QString& userID,
                                            bool expired) {
    OwnershipAccountRig rig;
    rig.secrets = std::make_shared<InMemorySecretStore>();
    // The session is stored before the session service is built, because the sign-out scenario
    // expects the subject to be known straight after construction.
    rig.secrets->set(QString::fromUtf8(makeFixtureSession(userID, expired).encoded()),
                     QString::fromLatin1(SupabaseSession::secretKey));
    const SupabaseAuthClient auth{kAuthPlaceholder, QStringLiteral("selftest-key"),
                                  OwnerStub::makeSession()};
    rig.sessionService = std::make_shared<CloudSessionService>(auth, rig.secrets);
    rig.account = std::make_shared<CloudAccount>(
        rig.sessionService, std::make_shared<CloudAccountState>(true, kFixtureEmail), rig.secrets);
    rig.queue = std::make_shared<TelemetryQueue>(spoolFile);
    // The owner callback captures the mirror itself and not the rig, which is a local returned by
    // value. It asks for the subject on each call, so a sign-in or sign-out shows in the next
    // answer.
    const std::shared_ptr<SubjectMirror> mirror = rig.sessionService->subjectMirror();
    rig.telemetry =
        makeOwnershipService(rig.queue, makeOwnerStubUploader(accountTokenProvider(rig.account)),
                             true, [mirror] { return mirror->subject(); });
    return rig;
}

std::shared_ptr<Defaults> makeOwnershipDefaults(bool disclosureShown) {
    std::shared_ptr<Defaults> defaults = makeScratchDefaults(QStringLiteral("zetoreader-owner-"));
    // When not asked for, the key is left unset instead of being written as false, as on a first
    // launch.
    if (disclosureShown)
        defaults->setValue(TelemetryService::disclosureShownKey(), true);
    return defaults;
}

TelemetryUploader makeOwnerStubUploader(std::function<QString()> tokenProvider) {
    return {kTelemetryPlaceholder, std::move(tokenProvider), OwnerStub::makeSession()};
}

// The secret store made here is separate from the one in an account rig, so the service's own
// secrets never mix with the stored session. Passing no uploader gives a service that can record
// but has nothing to send with.
std::unique_ptr<TelemetryService> makeOwnershipService(
    std::shared_ptr<TelemetryQueue> queue, std::optional<TelemetryUploader> uploader,
    bool disclosureShown, std::function<std::optional<QString>()> currentOwner,
    std::function<bool()> isEnabled) {
    return std::make_unique<TelemetryService>(
        std::move(queue), std::move(uploader), std::make_shared<StubOnline>(),
        std::make_shared<InMemorySecretStore>(), makeOwnershipDefaults(disclosureShown),
        QString::fromUtf8(build::version), telemetryOSVersion(), false, std::move(currentOwner),
        std::move(isEnabled));
}

}  // namespace zeto::RuzSelfTest
