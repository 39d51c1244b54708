// "Account session (1.3.2)": how the account keeps, refreshes, loses and clears its session,
// against a scripted auth backend that only this section's own transport reaches.
#include <QDeadlineTimer>
#include <QThread>
#include <QtConcurrent>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "account/CloudAccount.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "platform/http/HttpTransport.h"
#include "speech/CloudFailureTaxonomy.h"

namespace zeto::RuzSelfTest {
namespace {

// Plays a script of answers, consumed from the front; a request beyond the script fails, so an
// unexpected request fails its case instead of hanging.
class AuthStubTransport : public HttpTransport {
public:
    struct Respond {
        int status;
        QByteArray body;
    };
    struct Fail {
        TransportError::Code code;
    };
    struct Delayed;
    using Answer = std::variant<Respond, Fail, std::shared_ptr<Delayed>>;
    struct Delayed {
        double seconds;
        Answer inner;
    };

    ~AuthStubTransport() override {
        for (std::thread& waiter : waiters_) waiter.join();
    }

    void script(std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
        requestCount_ = 0;
        lastRequest_.reset();
    }
    int requestCount() const {
        std::lock_guard lock(mutex_);
        return requestCount_;
    }
    std::optional<HttpRequest> lastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

    std::shared_ptr<HttpExchange> start(const HttpRequest& request) override {
        auto exchange = std::make_shared<HttpExchange>();
        Answer answer = Fail{TransportError::Code::unknown};
        {
            std::lock_guard lock(mutex_);
            ++requestCount_;
            lastRequest_ = request;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        if (const auto* delayed = std::get_if<std::shared_ptr<Delayed>>(&answer)) {
            const auto held = *delayed;  // only the outermost delay waits
            std::lock_guard lock(mutex_);
            waiters_.emplace_back([exchange, held] {
                std::this_thread::sleep_for(std::chrono::duration<double>(held->seconds));
                deliver(*exchange, held->inner);
            });
        } else {
            deliver(*exchange, answer);
        }
        return exchange;
    }

private:
    static void deliver(HttpExchange& exchange, const Answer& answer) {
        if (const auto* respond = std::get_if<Respond>(&answer)) {
            exchange.deliverResponse({respond->status, {{"Content-Type", "application/json"}}});
            exchange.deliverData(respond->body);
            exchange.complete(std::nullopt);
        } else if (const auto* fail = std::get_if<Fail>(&answer)) {
            exchange.complete(
                TransportError(fail->code, fail->code == TransportError::Code::unknown
                                               ? QStringLiteral("resource unavailable")
                                               : TransportError::standardDescription(fail->code)));
        } else {
            deliver(exchange, std::get<std::shared_ptr<Delayed>>(answer)->inner);
        }
    }

    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    int requestCount_ = 0;
    std::optional<HttpRequest> lastRequest_;
    std::vector<std::thread> waiters_;
};

using Answer = AuthStubTransport::Answer;
using Respond = AuthStubTransport::Respond;
using Fail = AuthStubTransport::Fail;

const QString fixtureAccess = QStringLiteral("fixture-access");
const QString fixtureRefresh = QStringLiteral("fixture-refresh");
const QString fakeEmail = QStringLiteral("reader@selftest.invalid");
const QString sessionKey = QString::fromLatin1(SupabaseSession::secretKey);

struct AccountSessionWorld {
    std::shared_ptr<AuthStubTransport> stub;
    std::shared_ptr<InMemorySecretStore> secrets;
    std::shared_ptr<CloudSessionService> session;
    std::shared_ptr<CloudAccountState> state;
    std::shared_ptr<CloudAccount> account;
    std::function<QString()> tokenProvider;
};

AccountSessionWorld makeAccountSessionWorld(bool expired) {
    AccountSessionWorld world;
    world.stub = std::make_shared<AuthStubTransport>();
    world.secrets = std::make_shared<InMemorySecretStore>();
    const SupabaseSession fixture{fixtureAccess, fixtureRefresh,
                                  QDateTime::currentDateTimeUtc().addSecs(expired ? -3600 : 3600),
                                  QStringLiteral("user"), fakeEmail};
    world.secrets->set(QString::fromUtf8(fixture.encoded()), sessionKey);
    world.state = std::make_shared<CloudAccountState>(true, fakeEmail);
    const SupabaseAuthClient auth{QUrl(QStringLiteral("https://auth.selftest.invalid")),
                                  QStringLiteral("selftest-key"), world.stub};
    world.session = std::make_shared<CloudSessionService>(auth, world.secrets);
    world.account = std::make_shared<CloudAccount>(world.session, world.state, world.secrets);
    world.tokenProvider = accountTokenProvider(world.account);
    return world;
}

// The error of a token request, none when it succeeded.
std::optional<SupabaseAuthError> tokenError(const AccountSessionWorld& world) {
    try {
        world.tokenProvider();
    } catch (const SupabaseAuthError& error) {
        return error;
    } catch (...) {
        return SupabaseAuthError::server(QStringLiteral("other error"));
    }
    return std::nullopt;
}

bool isNotSignedInError(const std::optional<SupabaseAuthError>& error) {
    return error && error->isNotSignedIn();
}

bool hasStoredSession(const CloudSessionService& session) {
    return session.session().has_value();
}

QByteArray json(const char* text) {
    return QByteArray(text);
}

const char* const b1 =
    R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})";

void checkRevocationRules() {
    auto revoked = [](int status, const QByteArray& body) {
        return isSessionRevokedResponse(status, body);
    };
    auto b3 = [](const char* code) {
        return QByteArray(R"({"code":400,"error_code":")") + code +
               R"(","msg":"Invalid Refresh Token: x"})";
    };
    check(QStringLiteral(u"400 refresh_token_not_found → revoked"), revoked(400, json(b1)));
    check(
        QStringLiteral(
            u"400 with the 2024-01-01 body shape ({code: \"refresh_token_not_found\"}) → revoked"),
        revoked(
            400,
            json(
                R"({"code":"refresh_token_not_found","message":"Invalid Refresh Token: Refresh Token Not Found"})")));
    check(QStringLiteral(u"400 already_used / session_not_found / session_expired → revoked"),
          revoked(400, b3("refresh_token_already_used")) && revoked(400, b3("session_not_found")) &&
              revoked(400, b3("session_expired")));
    check(
        QStringLiteral(u"400 legacy OAuth invalid_grant → revoked"),
        revoked(
            400,
            json(
                R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})")));
    check(QStringLiteral(u"400 with no code, GoTrue prose only → revoked"),
          revoked(400, json(R"({"msg":"Invalid Refresh Token: Refresh Token Not Found"})")));
    check(QStringLiteral(u"5xx carrying the same body → not revoked (outage)"),
          !revoked(500, json(b1)) && !revoked(502, json(b1)) && !revoked(503, json(b1)) &&
              !revoked(504, json(b1)));
    check(
        QStringLiteral(u"429 rate limit / 409 concurrent refresh → not revoked"),
        !revoked(
            429,
            json(
                R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})")) &&
            !revoked(
                409,
                json(
                    R"({"code":409,"error_code":"conflict","msg":"Too many concurrent token refresh requests"})")));
    check(QStringLiteral(u"401 \"Invalid API key\" (a gateway, not the token) → not revoked"),
          !revoked(401, json(R"({"message":"Invalid API key"})")));
    check(
        QStringLiteral(
            u"the code decides over the prose: 400 user_banned / validation_failed → not revoked"),
        !revoked(
            400,
            json(
                R"({"code":400,"error_code":"user_banned","msg":"Invalid Refresh Token: User Banned"})")) &&
            !revoked(
                400,
                json(
                    R"({"code":400,"error_code":"validation_failed","msg":"Refresh token is not valid"})")));
    check(QStringLiteral(u"an empty / unparseable 400 → not revoked"),
          !revoked(400, QByteArray()) && !revoked(400, json("<html>")));
    check(QStringLiteral(u"refresh grant: revoked body → .sessionRevoked"),
          SupabaseAuthClient::refreshFailure(400, json(b1)).kind() ==
              SupabaseAuthError::Kind::sessionRevoked);
    check(QStringLiteral(u"refresh grant: a 503 still maps as before (.server)"),
          SupabaseAuthClient::refreshFailure(503, json(b1)).kind() ==
              SupabaseAuthError::Kind::server);
    check(QStringLiteral(u"password sign-in: the same 400 body still reads as wrong credentials"),
          mapAuthServerError(400, json(b1)).kind() == SupabaseAuthError::Kind::invalidCredentials);
    const SupabaseAuthError revokedError = SupabaseAuthError::sessionRevoked();
    const CloudFailure failure = cloudFailureFromError(std::make_exception_ptr(revokedError));
    check(QStringLiteral(u"revoked → \"Please sign in again\", counted as a rejected session, "
                         u"unauthorized in telemetry"),
          revokedError.localizedDescription() ==
                  localizedString(QStringLiteral("Please sign in again.")) &&
              failure.cause == CloudFailure::Cause::unauthorized && !failure.httpStatus);
}

void checkRevokedRefresh() {
    AccountSessionWorld world = makeAccountSessionWorld(true);
    world.stub->script({Respond{400, json(b1)}});
    const std::optional<SupabaseAuthError> first = tokenError(world);
    const int r1 = world.stub->requestCount();
    check(QStringLiteral(u"revoked refresh → the call throws .sessionRevoked"),
          first && first->kind() == SupabaseAuthError::Kind::sessionRevoked);
    check(QStringLiteral(u"revoked refresh → session gone from the Keychain"),
          !world.secrets->get(sessionKey));
    check(QStringLiteral(u"revoked refresh → session gone from memory"),
          !hasStoredSession(*world.session));
    const CloudAccountState::Snapshot snapshot = world.state->snapshot();
    check(QStringLiteral(u"revoked refresh → the account snapshot shows signed out"),
          !snapshot.signedIn && !snapshot.email);
    const std::optional<SupabaseAuthError> next = tokenError(world);
    check(QStringLiteral(u"next token request → \"not signed in\", with no network request"),
          isNotSignedInError(next) && r1 == 1 && world.stub->requestCount() == 1);
}

std::optional<CloudFailure> refreshTimeoutFailure() {
    AccountSessionWorld world = makeAccountSessionWorld(true);
    world.stub->script({Fail{TransportError::Code::timedOut}});
    try {
        world.tokenProvider();
    } catch (...) {
        return cloudFailureFromError(std::current_exception());
    }
    return std::nullopt;
}

void checkTransientRefreshFailures() {
    struct Row {
        const char* name;
        Answer answer;
        SupabaseAuthError::Kind kind;
    };
    const Row rows[] = {
        {"offline", Fail{TransportError::Code::notConnectedToInternet},
         SupabaseAuthError::Kind::network},
        {"timeout", Fail{TransportError::Code::timedOut}, SupabaseAuthError::Kind::timeout},
        {"503", Respond{503, json(R"({"code":503,"msg":"Service Unavailable"})")},
         SupabaseAuthError::Kind::server},
        {"429",
         Respond{429, json(R"({"code":429,"error_code":"over_request_rate_limit","msg":"x"})")},
         SupabaseAuthError::Kind::server},
    };
    for (const Row& row : rows) {
        AccountSessionWorld world = makeAccountSessionWorld(true);
        world.stub->script({row.answer, row.answer});
        const std::optional<SupabaseAuthError> first = tokenError(world);
        const std::optional<SupabaseAuthError> second = tokenError(world);
        check(QStringLiteral("refresh ") + QString::fromLatin1(row.name) +
                  QStringLiteral(u" → same error as before, session kept, retried next time"),
              first && first->kind() == row.kind && second && second->kind() == row.kind &&
                  world.secrets->get(sessionKey) && world.state->signedIn() &&
                  world.stub->requestCount() == 2);
    }
    const std::optional<CloudFailure> timedOut = refreshTimeoutFailure();
    check(QStringLiteral(u"a real refresh that timed out → timeout in telemetry"),
          timedOut && timedOut->cause == CloudFailure::Cause::timeout && !timedOut->httpStatus);
    const SupabaseAuthError timeout = SupabaseAuthError::timeout(QStringLiteral("timed out"));
    check(QStringLiteral(u"…and the message is exactly the network one"),
          timeout.localizedDescription() ==
              localizedString(
                  QStringLiteral("Network problem. Check your connection and try again.")));
    check(QStringLiteral(u"…and it is not read as a rejected session"),
          timeout.kind() != SupabaseAuthError::Kind::sessionRevoked);
}

void checkSignOut() {
    const QUrl base = authBackendBaseURL();
    const QUrl logout = SupabaseAuthClient::logoutURL(base);
    const QUrlQuery query(logout);
    check(QStringLiteral(u"logout URL is auth/v1/logout?scope=local on the Supabase host"),
          logout.host() == base.host() && logout.path() == QStringLiteral("/auth/v1/logout") &&
              query.queryItems().size() == 1 &&
              query.queryItemValue(QStringLiteral("scope")) == QStringLiteral("local"));

    AccountSessionWorld world = makeAccountSessionWorld(false);
    world.stub->script({Respond{204, {}}});
    world.session->signOut();
    const std::optional<HttpRequest> sent = world.stub->lastRequest();
    check(QStringLiteral(u"sign-out POSTs scope=local with this session's token"),
          sent && sent->method == "POST" && sent->url.query() == QStringLiteral("scope=local") &&
              sent->header("Authorization") == "Bearer " + fixtureAccess.toUtf8());
    check(QStringLiteral(u"sign-out clears the local session"), !world.secrets->get(sessionKey));
}

void checkRefreshAfterSignOut() {
    AccountSessionWorld world = makeAccountSessionWorld(true);
    const QByteArray tokens =
        QByteArray(R"({"access_token":"eyJhbGciOiJub25lIn0.eyJzdWIiOiJ1c2VyIn0.fixture-access-2",)"
                   R"("refresh_token":"fixture-refresh-2",)"
                   R"("expires_in":3600,"user":{"id":"user","email":")") +
        fakeEmail.toUtf8() + R"("}})";
    world.stub->script({std::make_shared<AuthStubTransport::Delayed>(
                            AuthStubTransport::Delayed{0.6, Respond{200, tokens}}),
                        Respond{204, {}}});
    QFuture<std::optional<SupabaseAuthError>> refreshing =
        QtConcurrent::run([&world] { return tokenError(world); });
    // The refresh is on its way before the sign-out starts.
    const QDeadlineTimer deadline(5000);
    while (world.stub->requestCount() < 1 && !deadline.hasExpired()) QThread::msleep(5);
    world.session->signOut();
    refreshing.waitForFinished();
    const std::optional<SupabaseAuthError> result = refreshing.result();
    check(QStringLiteral(u"a refresh answered after sign-out does not sign the user back in"),
          !hasStoredSession(*world.session) && !world.secrets->get(sessionKey) &&
              world.stub->requestCount() == 2);
    check(QStringLiteral(u"…and the caller that was waiting on it is told \"not signed in\""),
          isNotSignedInError(result));
}

}  // namespace

void runAccountSessionSection() {
    printLine(QStringLiteral(u"\n• Account session (1.3.2)"));
    checkRevocationRules();
    checkRevokedRefresh();
    checkTransientRefreshFailures();
    checkSignOut();
    checkRefreshAfterSignOut();
    QString expected = websiteBaseURL().toString();
    while (expected.endsWith(u'/')) expected.chop(1);
    expected += QStringLiteral("/forgot-password");
    check(QStringLiteral(u"forgot-password link → ") + expected,
          forgotPasswordURL().toString() == expected);
}

std::optional<CloudFailure> timedOutRefreshFailure() {
    return refreshTimeoutFailure();
}

}  // namespace zeto::RuzSelfTest
