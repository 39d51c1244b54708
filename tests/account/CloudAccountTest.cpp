// The account against the stand-in auth backend: sign-in, sign-up, refresh, revocation and
// sign-out, and the token reaching cloud speech.
#include <gtest/gtest.h>

#include <QtConcurrent>
#include <thread>

#include "AccountRig.h"
#include "speech/TTSEngineFactory.h"
#include "support/StandInProxy.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;
using Kind = SupabaseAuthError::Kind;

namespace {

const QString email = QStringLiteral("reader@example.com");
const QString password = QStringLiteral("correct horse");

// Gives each test its own rig, with a fresh backend and an empty secret store. Tests that need a
// signed-in account call signIn, which registers the address first because the backend refuses
// unknown ones.
class CloudAccountTest : public ::testing::Test {
protected:
    void signIn() {
        rig.backend.addAccount(email, password);
        rig.account->signIn(email, password);
    }
    AccountRig rig;
};

// Follows one sign-in to all the places that must agree afterwards: the secret store, the session
// service, the subject mirror, the published state and its observers.
TEST_F(CloudAccountTest, SignInKeepsTheSessionAndTellsObservers) {
    QList<CloudAccountState::Snapshot> heard;
    const auto token = rig.state->observe([&](const auto& snapshot) { heard << snapshot; });
    signIn();

    const std::optional<SupabaseSession> stored = rig.stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, email);
    EXPECT_EQ(stored->userId, rig.backend.userId(email));
    EXPECT_EQ(rig.session->session(), stored);
    EXPECT_EQ(rig.session->subjectMirror()->subject(), rig.backend.userId(email));
    EXPECT_TRUE(rig.state->signedIn());
    // Observers may hear of a change after the call that made it has returned, so the test waits,
    // and then compares the latest snapshot rather than the number of them.
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard.last(), (CloudAccountState::Snapshot{true, email}));
    // The public key went with the request, the password never into the store.
    EXPECT_EQ(rig.backend.requestsTo("token", "password").value(0).header("apikey"),
              StandInAuthBackend::apiKey);
    EXPECT_FALSE(
        rig.secrets->get(QString::fromLatin1(SupabaseSession::secretKey))->contains(password));
}

// An unknown address and a wrong password give the same kind of error, while an unconfirmed
// account has its own. None of them may leave a stored session or a signed-in state behind.
TEST_F(CloudAccountTest, RefusedSignInsChangeNothing) {
    rig.backend.addAccount(email, password);
    rig.backend.addAccount(QStringLiteral("new@example.com"), password, /*confirmed=*/false);
    struct Case {
        QString email, password;
        Kind kind;
    };
    for (const Case& c :
         {Case{email, QStringLiteral("wrong"), Kind::invalidCredentials},
          Case{QStringLiteral("nobody@example.com"), password, Kind::invalidCredentials},
          Case{QStringLiteral("new@example.com"), password, Kind::emailNotConfirmed}}) {
        SCOPED_TRACE(c.email.toStdString());
        const auto error = authErrorOf([&] { rig.account->signIn(c.email, c.password); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
    }
    EXPECT_FALSE(rig.stored());
    EXPECT_FALSE(rig.state->signedIn());
}

// The result of signUp tells whether the account is signed in now: true with a session, false when
// the address must be confirmed first.
TEST_F(CloudAccountTest, SignUpWithAndWithoutConfirmation) {
    EXPECT_TRUE(rig.account->signUp(email, password));
    EXPECT_TRUE(rig.state->signedIn());
    EXPECT_EQ(rig.state->email(), email);
    // Ends the first session, so the empty store checked below can be put down to the sign-up that
    // needs confirmation. The address stays registered, which the later emailInUse check builds
    // on.
    rig.account->signOut();

    rig.backend.setSignUpNeedsConfirmation(true);
    EXPECT_FALSE(rig.account->signUp(QStringLiteral("later@example.com"), password));
    EXPECT_FALSE(rig.stored());
    EXPECT_FALSE(rig.state->signedIn());

    const auto inUse = authErrorOf([&] { rig.account->signUp(email, password); });
    ASSERT_TRUE(inUse);
    EXPECT_EQ(inUse->kind(), Kind::emailInUse);
    // Five characters, one below the minimum of six that the message names.
    const auto weak =
        authErrorOf([&] { rig.account->signUp(QStringLiteral("x@example.com"), "12345"); });
    ASSERT_TRUE(weak);
    EXPECT_EQ(weak->kind(), Kind::weakPassword);
    EXPECT_EQ(weak->englishDescription(),
              QStringLiteral("That password is too weak. Use at least 6 characters."));
}

TEST_F(CloudAccountTest, RefreshesOnlyWithinAMinuteOfExpiry) {
    // A fresh session is far from its expiry, so the first call returns the held token and no
    // refresh request is made.
    signIn();
    const QString first = rig.account->accessToken();
    EXPECT_EQ(first, rig.session->session()->accessToken);
    EXPECT_TRUE(rig.backend.requestsTo("token", "refresh_token").isEmpty());

    rig.backend.setAccessTokenLifetime(30);  // every new token is already inside the margin
    // Changes the expiry in a copy and stores that, which moves the session near its end without
    // waiting. With 59 seconds left it is just inside the one-minute margin.
    SupabaseSession nearlyExpired = *rig.session->session();
    nearlyExpired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(59);
    rig.session->store(nearlyExpired);
    const QString oldRefresh = nearlyExpired.refreshToken;
    // The new token lives 30 seconds and so lies inside the margin itself. The call must still
    // return it after one refresh instead of refreshing again and again.
    const QString second = rig.account->accessToken();
    EXPECT_NE(second, first);
    EXPECT_EQ(rig.backend.requestsTo("token", "refresh_token").size(), 1);
    EXPECT_FALSE(rig.backend.isLive(oldRefresh));  // rotated
    // The rotated refresh token has to reach the store along with the access token: the old one is
    // dead, so a relaunch with it would lose the session.
    ASSERT_TRUE(rig.stored());
    EXPECT_EQ(rig.stored()->accessToken, second);
    EXPECT_TRUE(rig.backend.isLive(rig.stored()->refreshToken));
}

// Four threads ask for a token while the session is expired. The gate holds the backend's answer
// back, which keeps the first refresh open long enough for the others to join it.
TEST_F(CloudAccountTest, ConcurrentCallersShareOneRefresh) {
    signIn();
    SupabaseSession expired = *rig.session->session();
    expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-10);
    rig.session->store(expired);
    const auto gate = rig.backend.holdRefreshes();
    QList<QFuture<QString>> callers;
    for (int i = 0; i < 4; ++i)
        callers << QtConcurrent::run([&] { return rig.account->accessToken(); });
    // Waits for the first refresh to arrive, not for all four callers. A caller that starts late
    // finds the new token already stored, so the count after the gate opens is one in either case.
    ASSERT_TRUE(
        waitUntil([&] { return rig.backend.requestsTo("token", "refresh_token").size() == 1; }));
    gate->open();
    for (QFuture<QString>& caller : callers) {
        caller.waitForFinished();
        EXPECT_EQ(caller.result(), rig.stored()->accessToken);
    }
    // A second refresh with the same token would have been refused as reuse.
    EXPECT_EQ(rig.backend.requestsTo("token", "refresh_token").size(), 1);
    EXPECT_TRUE(rig.state->signedIn());
}

// Goes through the known shapes of a revoked refresh, end to end: each must clear the store, the
// held session, the subject and the state, and the following call must fail without asking the
// backend.
TEST_F(CloudAccountTest, EveryRevocationSignsOutAndTheNextCallAsksNothing) {
    const char* bodies[] = {
        R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})",
        R"({"code":"refresh_token_not_found","message":"Invalid Refresh Token: Refresh Token Not Found"})",
        R"({"code":400,"error_code":"refresh_token_already_used","msg":"Invalid Refresh Token: x"})",
        R"({"code":400,"error_code":"session_not_found","msg":"Invalid Refresh Token: x"})",
        R"({"code":400,"error_code":"session_expired","msg":"Invalid Refresh Token: x"})",
        R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Refresh Token Not Found"})",
        R"({"msg":"Invalid Refresh Token: Refresh Token Not Found"})",
    };
    rig.backend.addAccount(email, password);
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        rig.account->signIn(email, password);
        SupabaseSession expired = *rig.session->session();
        expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
        rig.session->store(expired);
        rig.backend.setRefreshAnswer(StandInAuthBackend::Reply::json(400, QByteArray(body)));
        // Counted after the sign-in, so the total may grow by exactly one: the refused refresh. A
        // second request would mean that the next call had tried the dead token again.
        const qsizetype before = rig.backend.requests().size();

        const auto revoked = authErrorOf([&] { rig.account->accessToken(); });
        ASSERT_TRUE(revoked);
        EXPECT_EQ(revoked->kind(), Kind::sessionRevoked);
        EXPECT_FALSE(rig.stored());
        EXPECT_FALSE(rig.session->session());
        EXPECT_FALSE(rig.session->subjectMirror()->subject());
        // The address goes as well, so nothing keeps showing whose account it was.
        EXPECT_EQ(rig.state->snapshot(), (CloudAccountState::Snapshot{false, std::nullopt}));

        const auto next = authErrorOf([&] { rig.account->accessToken(); });
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->isNotSignedIn());
        EXPECT_EQ(rig.backend.requests().size(), before + 1);
        // Drops the canned refusal so that the backend answers refreshes itself again before the
        // next round.
        rig.backend.setRefreshAnswer(std::nullopt);
    }
}

// The counterpart of the revocation test: a 503 says nothing about the session, so the caller gets
// an error but stays signed in.
TEST_F(CloudAccountTest, AnOutageKeepsTheSessionForTheNextTry) {
    signIn();
    SupabaseSession expired = *rig.session->session();
    expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
    rig.session->store(expired);
    rig.backend.setRefreshAnswer(StandInAuthBackend::Reply::json(
        503, QByteArray(R"({"code":503,"msg":"Service Unavailable"})")));
    const auto outage = authErrorOf([&] { rig.account->accessToken(); });
    ASSERT_TRUE(outage);
    EXPECT_EQ(outage->kind(), Kind::server);
    // The stored session is unchanged, refresh token included. That is what lets the retry below
    // succeed once the backend answers normally.
    EXPECT_EQ(rig.stored(), expired);
    EXPECT_TRUE(rig.state->signedIn());

    rig.backend.setRefreshAnswer(std::nullopt);
    EXPECT_NO_THROW(rig.account->accessToken());
}

// Signs out while a refresh is under way. The late answer must not bring the session back, neither
// in memory nor in the store.
TEST_F(CloudAccountTest, SignOutDuringARefreshWins) {
    signIn();
    SupabaseSession expired = *rig.session->session();
    expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
    rig.session->store(expired);
    // The gate keeps the refresh unanswered until the sign-out is complete, which fixes the order
    // of the two instead of leaving it to thread timing.
    const auto gate = rig.backend.holdRefreshes();
    // The error is caught on the worker thread and handed back as a value, so the test can inspect
    // it through the future.
    QFuture<std::optional<SupabaseAuthError>> refreshing =
        QtConcurrent::run([&] { return authErrorOf([&] { rig.account->accessToken(); }); });
    // Signing out before the refresh has reached the backend would test a different case, so the
    // test waits for the request first.
    ASSERT_TRUE(
        waitUntil([&] { return !rig.backend.requestsTo("token", "refresh_token").isEmpty(); }));

    rig.account->signOut();
    // value(0) gives an empty request if none was sent, so the comparisons fail rather than index
    // past the end.
    const auto logout = rig.backend.requestsTo("logout").value(0);
    EXPECT_EQ(logout.method, "POST");
    EXPECT_EQ(logout.query().toString(), QStringLiteral("scope=local"));
    // The sign-out goes out with the token held at that moment, although it has expired, and
    // doesn't wait for the refresh to supply a newer one.
    EXPECT_EQ(logout.header("Authorization"), "Bearer " + expired.accessToken.toUtf8());

    gate->open();
    refreshing.waitForFinished();
    ASSERT_TRUE(refreshing.result());
    EXPECT_TRUE(refreshing.result()->isNotSignedIn());
    EXPECT_FALSE(rig.stored());
    EXPECT_FALSE(rig.session->session());
    EXPECT_FALSE(rig.state->signedIn());
    // Counts sessions on the backend's side: neither the old one nor one from the held refresh may
    // stay live.
    EXPECT_EQ(rig.backend.liveSessionCount(), 0);
}

// A relaunch builds new services over the same secrets. The subject is known at once, but the
// state stays signed out until publishSessionState is called, so a start has to make that call.
TEST_F(CloudAccountTest, ARelaunchRestoresTheSession) {
    signIn();
    rig.relaunch();
    EXPECT_FALSE(rig.state->signedIn());
    EXPECT_EQ(rig.session->subjectMirror()->subject(), rig.backend.userId(email));
    rig.account->publishSessionState();
    EXPECT_EQ(rig.state->snapshot(), (CloudAccountState::Snapshot{true, email}));
    EXPECT_NO_THROW(rig.account->accessToken());
    EXPECT_TRUE(rig.account->sessionSurvivesRelaunch() == rig.secrets->survivesRelaunch());

    // An unreadable item is no session.
    rig.secrets->set(QStringLiteral("{broken"), QString::fromLatin1(SupabaseSession::secretKey));
    // The relaunch makes the new services read the broken item. It must count as signed out,
    // without an exception and without a subject.
    rig.relaunch();
    rig.account->publishSessionState();
    EXPECT_FALSE(rig.state->signedIn());
    EXPECT_FALSE(rig.session->subjectMirror()->subject());
}

// Takes one cloud client through signing in, a refresh and signing out. The client is built while
// signed out and kept, so it has to ask for the token at each request instead of holding the one
// from its construction.
TEST_F(CloudAccountTest, TheSignedInTokenIsTheBearerOfCloudSpeech) {
    StandInProxy proxy;
    proxy.setSpeech(
        [](const StandInProxy::Request&, int) { return StandInProxy::Reply::mp3(fixtureMP3()); });
    const CloudTTSDependencies cloud = accountCloudDependencies(rig.account);
    const ProxyTTSClient client = makeProxyTTSClient(proxy.baseURL(), cloud.tokenProvider);

    // Signed out: no request leaves, and the failure reads as "sign in".
    EXPECT_FALSE(cloud.signedIn());
    try {
        client.synthesize(QStringLiteral("Hello"), ProxyTTSTier::medium, std::nullopt);
        ADD_FAILURE() << "spoke while signed out";
    } catch (const ProxyTTSClient::ProxyTTSError& error) {
        EXPECT_EQ(error.kind(), ProxyTTSClient::ProxyTTSError::Kind::notSignedIn);
    }
    EXPECT_TRUE(proxy.speechRequests().isEmpty());

    // The same client and dependencies now work without being rebuilt.
    signIn();
    EXPECT_TRUE(cloud.signedIn());
    client.synthesize(QStringLiteral("Hello"), ProxyTTSTier::medium, std::nullopt);
    ASSERT_EQ(proxy.speechRequests().size(), 1);
    EXPECT_EQ(proxy.speechRequests()[0].header("Authorization"),
              "Bearer " + rig.session->session()->accessToken.toUtf8());

    // Near its expiry the token is refreshed first, and the new one goes out.
    SupabaseSession expiring = *rig.session->session();
    // Five seconds is well inside the one-minute margin, so asking for the token triggers a
    // refresh before the speech request leaves.
    expiring.expiresAt = QDateTime::currentDateTimeUtc().addSecs(5);
    rig.session->store(expiring);
    client.synthesize(QStringLiteral("Hello"), ProxyTTSTier::best, std::nullopt);
    ASSERT_EQ(proxy.speechRequests().size(), 2);
    EXPECT_NE(proxy.speechRequests()[1].header("Authorization"),
              "Bearer " + expiring.accessToken.toUtf8());
    // Compared with the stored session, which shows that the token sent is the one that was kept
    // and not just a different one.
    EXPECT_EQ(proxy.speechRequests()[1].header("Authorization"),
              "Bearer " + rig.stored()->accessToken.toUtf8());

    // The registry offers the cloud voice exactly while signed in.
    auto registry = makeTTSEngineRegistry([] { return AppSettings::defaults(); }, cloud,
                                          proxy.baseURL(), AudioOutputKind::clockedNull);
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    // The setting asks for the cloud voice throughout. After the sign-out the same setting selects
    // the on-device voice, so the choice is made at each call and the setting itself isn't
    // changed.
    EXPECT_EQ(registry->select(settings).kind, TTSEngineKind::cloudBest);
    rig.account->signOut();
    EXPECT_EQ(registry->select(settings).kind, TTSEngineKind::onDevice);
}

// Both functions are created first and called after the rig has let go of the account and its
// state. They must then answer as if signed out: the provider throws the not-signed-in error and
// the test returns false.
TEST_F(CloudAccountTest, AProviderOfAnAccountThatIsGoneSaysNotSignedIn) {
    std::function<QString()> provider = accountTokenProvider(rig.account);
    std::function<bool()> signedIn = accountSignedInTest(rig.state);
    rig.account.reset();
    rig.state.reset();
    const auto error = authErrorOf([&] { provider(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isNotSignedIn());
    EXPECT_FALSE(signedIn());
}

}  // namespace

// Signing out must work for the user even when the backend can't confirm it. Both failures are
// checked: a refused token and a connection that can't be made. Each round builds its own rig,
// because the second replaces the session service and the account.
TEST(CloudAccountSignOut, AFailingServiceStillEndsTheLocalSession) {
    enum class Failure { refusesTheToken, unreachable };
    for (const Failure failure : {Failure::refusesTheToken, Failure::unreachable}) {
        SCOPED_TRACE(failure == Failure::unreachable ? "unreachable" : "refuses the token");
        AccountRig rig;
        rig.backend.addAccount(email, password);
        rig.account->signIn(email, password);
        ASSERT_TRUE(rig.state->signedIn());
        if (failure == Failure::refusesTheToken) {
            // Swaps just the access token, so there is still a session to sign out of, but the
            // backend doesn't recognise its bearer.
            SupabaseSession held = *rig.session->session();
            held.accessToken = QStringLiteral("a-token-the-backend-never-gave");
            rig.session->store(held);
        } else {
            // Nothing listens on the discard port: the connection is refused at once.
            rig.session = std::make_shared<CloudSessionService>(
                SupabaseAuthClient{QUrl(QStringLiteral("http://127.0.0.1:9")),
                                   QString::fromLatin1(StandInAuthBackend::apiKey),
                                   makeNetworkHttpTransport()},
                rig.secrets);
            // The new account shares the old state and secrets. It therefore starts with the state
            // still signed in and the session still stored, and the checks below show that signing
            // out clears both.
            rig.account =
                std::make_shared<CloudAccount>(rig.session, rig.state, rig.secrets, rig.browser);
        }
        // The failed request must stay inside signOut: an exception here would reach a user who
        // just wants to leave.
        EXPECT_NO_THROW(rig.account->signOut());
        EXPECT_FALSE(rig.session->session());
        EXPECT_FALSE(rig.stored()) << "the session stayed in the keyring";
        EXPECT_FALSE(rig.state->signedIn());
    }
}
