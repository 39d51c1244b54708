/*
 * Covers withTimeout, which starts an operation returning a QFuture and hands back a future that
 * ends with its result, its error, its cancellation or a TimeoutError. Promises that the tests
 * hold themselves decide exactly when, or whether, an operation ends.
 */
#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QtConcurrent>
#include <stdexcept>

#include "foundation/WithTimeout.h"
#include "support/TestEnvironment.h"

using namespace zeto;

TEST(WithTimeout, FastOperationGivesItsResult) {
    QFuture<QString> future =
        withTimeout(5.0, [] { return QtFuture::makeReadyFuture(QStringLiteral("done")); });
    EXPECT_EQ(future.result(), QStringLiteral("done"));

    // The first operation was finished before it was returned; this one may still be running on a
    // pool thread.
    QFuture<int> later = withTimeout(5.0, [] { return QtConcurrent::run([] { return 42; }); });
    EXPECT_EQ(later.result(), 42);
}

// The caller blocks on the result: the limit must not need its event loop.
TEST(WithTimeout, SlowOperationThrowsAndIsCancelled) {
    QPromise<QString> never;
    // This copy shares its state with the future given to withTimeout, so the cancellation can be
    // seen through it.
    QFuture<QString> operation = never.future();
    never.start();
    QFuture<QString> future = withTimeout(0.05, [&] { return operation; });
    try {
        future.waitForFinished();
        (void)future.result();
        FAIL() << "no time-out";
    } catch (const TimeoutError& error) {
        EXPECT_EQ(error.seconds(), 0.05);
    }
    EXPECT_TRUE(operation.isCanceled());
    never.finish();
}

TEST(WithTimeout, OperationErrorsPassThrough) {
    QPromise<int> promise;
    promise.start();
    QFuture<int> failing = withTimeout(5.0, [&] { return promise.future(); });
    promise.setException(std::make_exception_ptr(std::runtime_error("broken")));
    promise.finish();
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);

    // The operation throws before it has produced a future. The call itself must still return
    // normally and deliver the error through the future.
    QFuture<int> throwingStart =
        withTimeout(5.0, []() -> QFuture<int> { throw std::logic_error("no start"); });
    EXPECT_THROW(throwingStart.waitForFinished(), std::logic_error);
}

TEST(WithTimeout, VoidOperations) {
    bool ran = false;
    QFuture<void> done = withTimeout(5.0, [&] { return QtConcurrent::run([&] { ran = true; }); });
    done.waitForFinished();
    EXPECT_TRUE(ran);

    QPromise<void> never;
    never.start();
    QFuture<void> late = withTimeout(0.01, [&] { return never.future(); });
    EXPECT_THROW(late.waitForFinished(), TimeoutError);
    never.finish();
}

TEST(WithTimeout, CancelledOperationCancelsTheResult) {
    QPromise<int> promise;
    promise.start();
    // The 30 second limit lies beyond the 10 second wait below, so a time-out cannot be what
    // finishes the future.
    QFuture<int> future = withTimeout(30.0, [&] { return promise.future(); });
    promise.future().cancel();
    promise.finish();
    ASSERT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 10000));
    EXPECT_TRUE(future.isCanceled());
}
