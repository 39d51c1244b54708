/*
 * Plays both sides of a browser sign-in: authenticate blocks on a worker thread while the test
 * thread delivers callback addresses, cancels, or lets the time run out. A recording opener takes
 * the browser's place and keeps the pages it was asked to open. The tests wait until the session
 * is ready before they deliver, because a callback that comes earlier is refused.
 */
#include <gtest/gtest.h>

#include <future>

#include "platform/urlopener/fake/RecordingUrlOpener.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

const QUrl page(QStringLiteral("https://auth.example.com/authorize"));
const QUrl ours(QStringLiteral("zetoreader://auth-callback?state=mine&code=1"));

bool isOurs(const QUrl& url) {
    return url == ours;
}

// Carries the end of a sign-in across threads as a value: one field is set, the other empty.
struct Outcome {
    std::optional<QUrl> callback;
    std::optional<WebAuthenticationError::Code> error;
};

// The worker uses the session and the flag by reference, so both must be declared before the
// future. Its destructor waits for the worker, which means a failed assertion may hold the test
// until the sign-in times out.
std::future<Outcome> waitFor(WebAuthenticationSession& session, const CancelFlag* cancel = nullptr,
                             int timeoutMs = 60000) {
    return std::async(std::launch::async, [&session, cancel, timeoutMs] {
        try {
            return Outcome{session.authenticate(page, isOurs, cancel, timeoutMs), std::nullopt};
        } catch (const WebAuthenticationError& error) {
            // Another type of exception isn't caught here; the future's get throws it again in the
            // test.
            return Outcome{std::nullopt, error.code()};
        }
    });
}

TEST(WebAuthenticationSession, TakesOnlyTheCallbackItWaitsFor) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    WebAuthenticationSession session(opener);
    EXPECT_FALSE(session.deliverCallback(ours));  // nobody waits yet
    std::future<Outcome> signingIn = waitFor(session);
    ASSERT_TRUE(test::waitUntil([&] { return !opener->opened().isEmpty(); }));
    EXPECT_EQ(opener->opened(), QList<QUrl>{page});
    EXPECT_FALSE(
        session.deliverCallback(QUrl(QStringLiteral("zetoreader://auth-callback?state=x"))));
    EXPECT_TRUE(session.isWaiting());
    EXPECT_TRUE(session.deliverCallback(ours));
    EXPECT_FALSE(session.deliverCallback(ours));  // taken once
    signingIn.wait();
    EXPECT_EQ(signingIn.get().callback, ours);
    EXPECT_FALSE(session.isWaiting());
}

// Another process that saw the browser's address sends the state with a code of its own: its
// callback fails to complete, and the browser's callback that follows still signs in; after that
// no callback is taken.
TEST(WebAuthenticationSession, ACallbackThatFailsToCompleteLeavesTheRealOneToCount) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    WebAuthenticationSession session(opener);
    const QUrl forged(QStringLiteral("zetoreader://auth-callback?state=mine&code=BOGUS"));
    // Accepts both addresses, which differ in their code alone, so only the completion function
    // can tell them apart.
    const auto sameState = [](const QUrl& url) {
        return url.query().startsWith(QStringLiteral("state=mine"));
    };
    QList<QUrl> tried;
    std::future<QUrl> signingIn = std::async(std::launch::async, [&] {
        return session.authenticate(page, sameState, nullptr, 60000, [&](const QUrl& url) {
            tried << url;
            return url == ours;
        });
    });
    ASSERT_TRUE(test::waitUntil([&] { return session.isWaiting(); }));
    EXPECT_TRUE(session.deliverCallback(forged));
    ASSERT_TRUE(test::waitUntil([&] { return session.isWaiting(); }));
    // Delivery is retried until it is taken, as the session may still be completing the first
    // callback.
    ASSERT_TRUE(test::waitUntil([&] { return session.deliverCallback(ours); }));
    ASSERT_EQ(signingIn.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(signingIn.get(), ours);
    // Read after get has returned, when nothing appends to the list any more. The order shows that
    // the refused callback came first.
    EXPECT_EQ(tried, (QList<QUrl>{forged, ours}));
    EXPECT_FALSE(session.isWaiting());
    EXPECT_FALSE(session.deliverCallback(ours)) << "a second callback of the state was taken";
}

TEST(WebAuthenticationSession, EveryWayOfGivingUpReadsAsCancelled) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    WebAuthenticationSession session(opener);
    using Code = WebAuthenticationError::Code;

    std::future<Outcome> closed = waitFor(session);
    ASSERT_TRUE(test::waitUntil([&] { return session.isWaiting(); }));
    session.cancelWaiting();
    closed.wait();
    EXPECT_EQ(closed.get().error, Code::cancelled);

    CancelFlag flag;
    std::future<Outcome> cancelled = waitFor(session, &flag);
    ASSERT_TRUE(test::waitUntil([&] { return session.isWaiting(); }));
    flag.cancel();
    cancelled.wait();
    EXPECT_EQ(cancelled.get().error, Code::cancelled);

    std::future<Outcome> timedOut = waitFor(session, nullptr, 50);
    timedOut.wait();
    EXPECT_EQ(timedOut.get().error, Code::cancelled);

    // A newer sign-in replaces the waiting one, which gives up; the newer one gets the callback.
    std::future<Outcome> older = waitFor(session);
    // The closed, cancelled and timed-out sign-ins opened one page each, so the fourth page is the
    // older one's.
    ASSERT_TRUE(test::waitUntil([&] { return opener->opened().size() == 4; }));
    std::future<Outcome> newer = waitFor(session);
    older.wait();
    EXPECT_EQ(older.get().error, Code::cancelled);
    // The older sign-in has ended by now, so a waiting session can only mean the newer one.
    ASSERT_TRUE(test::waitUntil([&] { return session.isWaiting(); }));
    EXPECT_TRUE(session.deliverCallback(ours));
    newer.wait();
    EXPECT_EQ(newer.get().callback, ours);

    // A page that can't be opened is reported as failed, which callers can tell from giving up.
    opener->succeeds = false;
    std::future<Outcome> noBrowser = waitFor(session);
    noBrowser.wait();
    EXPECT_EQ(noBrowser.get().error, Code::failed);
    EXPECT_FALSE(session.isWaiting());
}

}  // namespace
