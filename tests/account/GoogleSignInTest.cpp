// The Google sign-in in the browser: the authorisation page, the callback the browser hands back
// and its state check, the code exchange with the proof key.
#include <gtest/gtest.h>

#include <QUrlQuery>
#include <QtConcurrent>
#include <thread>

#include "AccountRig.h"
#include "account/GoogleSignInRequest.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString googleUser = QStringLiteral("google.reader@example.com");

// Returns a copy of the callback with its state replaced and the other query items kept. The old
// item is removed first because addQueryItem() appends, which would leave two states in the
// address.
QUrl withState(const QUrl& callback, const QString& state) {
    QUrlQuery query(callback);
    query.removeAllQueryItems(QStringLiteral("state"));
    query.addQueryItem(QStringLiteral("state"), state);
    QUrl changed = callback;
    changed.setQuery(query);
    return changed;
}

class GoogleSignIn : public ::testing::Test {
protected:
    // Plays the browser: follows the page to the callback address the backend sends it to.
    // A page that sends it nowhere ends the sign-in, so a fault fails the test instead of hanging.
    void browseTo(std::function<void(const QUrl& callback)> handBack) {
        // The thread below is detached, so it holds its own reference to the session instead of
        // reaching through the fixture.
        const std::shared_ptr<WebAuthenticationSession> browser = rig.browser;
        rig.opener->onOpen = [handBack, browser](const QUrl& page) {
            // Following the page on a separate thread lets onOpen return at once. handBack may
            // capture a test's locals by reference, so a test has to see the sign-in finish before
            // it returns.
            std::thread([page, handBack, browser] {
                const QByteArray location = StandInHttpServer::redirectLocation(page);
                if (location.isEmpty())
                    browser->cancelWaiting();
                else
                    handBack(QUrl::fromEncoded(location));
            }).detach();
        };
    }
    // Signing in blocks until a callback is accepted or the wait is cancelled, so it runs on a
    // pool thread. The future holds no value on success and the error otherwise. Call browseTo()
    // first, as the opener's hook must be in place when the page opens.
    QFuture<std::optional<SupabaseAuthError>> start() {
        return QtConcurrent::run(
            [this] { return authErrorOf([this] { rig.account->signInWithGoogle(); }); });
    }
    AccountRig rig;
};

TEST_F(GoogleSignIn, TheMatchingCallbackSignsIn) {
    rig.backend.setGoogleAccount(googleUser);
    std::atomic<bool> forgedTaken{true};
    browseTo([&](const QUrl& callback) {
        // Another page's callback first: refused, and the sign-in keeps waiting.
        forgedTaken = rig.browser->deliverCallback(withState(callback, QStringLiteral("forged")));
        rig.browser->deliverCallback(callback);
    });
    QFuture<std::optional<SupabaseAuthError>> signingIn = start();
    signingIn.waitForFinished();
    // The streamed description is evaluated only when the expectation fails, so the empty result
    // of a successful sign-in is never dereferenced.
    EXPECT_FALSE(signingIn.result()) << signingIn.result()->englishDescription().toStdString();
    EXPECT_FALSE(forgedTaken);

    const QUrl page = rig.opener->opened().value(0);
    const QUrlQuery query(page);
    EXPECT_EQ(page.path(), QStringLiteral("/auth/v1/authorize"));
    // The redirect address is itself a query value with a query of its own, so it is fully decoded
    // before being parsed as a URL.
    const QUrl redirect(query.queryItemValue("redirect_to", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.scheme(), QStringLiteral("zetoreader"));
    EXPECT_EQ(redirect.host(), QStringLiteral("auth-callback"));
    EXPECT_FALSE(QUrlQuery(redirect).queryItemValue("state").isEmpty());
    // Only the challenge left the process; the exchange proved the verifier.
    const auto exchange = rig.backend.requestsTo("token", "pkce").value(0);
    // This also fails when no exchange was made or it carried no verifier, because every string
    // contains the empty string.
    EXPECT_FALSE(page.toString().contains(exchange.json().value("code_verifier").toString()));

    EXPECT_EQ(rig.state->snapshot(), (CloudAccountState::Snapshot{true, googleUser}));
    ASSERT_TRUE(rig.stored());
    EXPECT_EQ(rig.stored()->email, googleUser);
    EXPECT_FALSE(rig.browser->isWaiting());
}

TEST_F(GoogleSignIn, ACallbackWithAnotherStateChangesNothing) {
    rig.backend.setGoogleAccount(googleUser);
    // Starts as true, so it can turn false only through a refused delivery. It is atomic because
    // the browser's thread writes it while the test polls it.
    std::atomic<bool> taken{true};
    browseTo([&](const QUrl& callback) {
        taken = rig.browser->deliverCallback(withState(callback, QStringLiteral("not-ours")));
    });
    QFuture<std::optional<SupabaseAuthError>> signingIn = start();
    ASSERT_TRUE(waitUntil([&] { return !taken; }));
    // The refusal must leave the sign-in pending: still waiting, nobody signed in, and no code
    // sent for exchange.
    EXPECT_TRUE(rig.browser->isWaiting());
    EXPECT_FALSE(rig.state->signedIn());
    EXPECT_TRUE(rig.backend.requestsTo("token", "pkce").isEmpty());

    // Giving up reads as the user closing the sheet: no message, nothing kept.
    rig.browser->cancelWaiting();
    signingIn.waitForFinished();
    ASSERT_TRUE(signingIn.result());
    EXPECT_TRUE(signingIn.result()->isCancelled());
    EXPECT_FALSE(rig.stored());
}

TEST_F(GoogleSignIn, CallbacksThatAreNotOursAreRefused) {
    GoogleSignInRequest request = GoogleSignInRequest::make();
    const QUrl ours = request.redirectURL();
    // The redirect address already ends in its state query, so a further item is joined with &.
    EXPECT_TRUE(request.matches(QUrl(ours.toString() + "&code=abc")));
    EXPECT_FALSE(
        request.matches(QUrl(QStringLiteral("zetoreader://elsewhere?state=") + request.state)));
    // Here the state and host are right and only the scheme differs. The checks around it vary the
    // host, leave the state out and leave it empty, so each part has to match by itself.
    EXPECT_FALSE(
        request.matches(QUrl(QStringLiteral("https://auth-callback?state=") + request.state)));
    EXPECT_FALSE(request.matches(QUrl(QStringLiteral("zetoreader://auth-callback?code=abc"))));
    EXPECT_FALSE(request.matches(QUrl(QStringLiteral("zetoreader://auth-callback?state="))));
    EXPECT_NE(GoogleSignInRequest::make().state, request.state);
}

TEST_F(GoogleSignIn, ARefusalOrAnAbsentBrowserFails) {
    rig.backend.setGoogleAccount(std::nullopt);  // the page sends back an error
    browseTo([&](const QUrl& callback) { rig.browser->deliverCallback(callback); });
    QFuture<std::optional<SupabaseAuthError>> refused = start();
    refused.waitForFinished();
    ASSERT_TRUE(refused.result());
    // A refusal by the backend is a real error with a message to show, unlike the cancelled kind
    // that giving up produces.
    EXPECT_EQ(refused.result()->kind(), SupabaseAuthError::Kind::server);
    EXPECT_FALSE(refused.result()->isCancelled());

    // With no browser to open, no callback can ever come, so the sign-in has to fail by itself
    // instead of waiting. Clearing the hook keeps the earlier browser thread out of this attempt.
    rig.opener->succeeds = false;
    rig.opener->onOpen = nullptr;
    QFuture<std::optional<SupabaseAuthError>> noBrowser = start();
    noBrowser.waitForFinished();
    ASSERT_TRUE(noBrowser.result());
    EXPECT_EQ(noBrowser.result()->kind(), SupabaseAuthError::Kind::network);
    EXPECT_FALSE(rig.state->signedIn());
}

}  // namespace
