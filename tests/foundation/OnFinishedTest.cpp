/*
 * Checks that a finished QFuture's result reaches its handler through the event loop of the
 * context object's thread, and that no handler runs for a destroyed context or a failed run. The
 * tests attach handlers with onFinished, then wait in test::waitUntil for the effect; locals
 * captured by reference carry the outcome back.
 */
#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QtConcurrent>
#include <memory>
#include <optional>
#include <stdexcept>

#include "foundation/OnFinished.h"
#include "support/TestEnvironment.h"

using namespace zeto;

// Work that is already done when the handler is attached must still be handed on later: the
// caller's own state changes after starting the work come first.
TEST(OnFinished, AFutureAlreadyDoneIsHandedOnFromTheEventLoop) {
    QObject context;
    std::optional<int> got;
    onFinished(QtFuture::makeReadyFuture(7), &context, [&](int value) { got = value; });
    // Checked before any waiting: a handler called inside onFinished would already have stored 7
    // here.
    EXPECT_FALSE(got);
    ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 7);

    bool ran = false;
    QFuture<void> done = QtConcurrent::run([] {});
    done.waitForFinished();
    onFinished(done, &context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(test::waitUntil([&] { return ran; }));
}

TEST(OnFinished, WorkOnAnotherThreadReachesTheContextsThread) {
    QObject context;
    QThread* seen = nullptr;
    onFinished(QtConcurrent::run([] { return 1; }), &context,
               [&](int) { seen = QThread::currentThread(); });
    ASSERT_TRUE(test::waitUntil([&] { return seen != nullptr; }));
    EXPECT_EQ(seen, context.thread());
}

TEST(OnFinished, NothingRunsForAGoneContextOrAFailedRun) {
    bool ran = false;
    auto context = std::make_unique<QObject>();
    onFinished(QtFuture::makeReadyFuture(1), context.get(), [&](int) { ran = true; });
    // The context goes while its delivery is still pending, so that delivery has to be dropped.
    context.reset();

    QObject alive;
    QPromise<int> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("failed")));
    promise.finish();
    onFinished(promise.future(), &alive, [&](int) { ran = true; });

    bool marker = false;
    // A handler that must not run gives nothing to wait for; this one, attached last, ends the
    // wait.
    onFinished(QtFuture::makeReadyFuture(0), &alive, [&](int) { marker = true; });
    ASSERT_TRUE(test::waitUntil([&] { return marker; }));  // later posts have been delivered
    EXPECT_FALSE(ran);
}
