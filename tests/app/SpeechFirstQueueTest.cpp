#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "app/SpeechFirstQueue.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

// Deferred work runs on the next turn in the order asked; work asked for in order waits behind it
// (and runs at once when nothing waits); a flush runs it all now; each item sees the time it was
// asked for.
TEST(SpeechFirstQueue, WorkRunsLaterInItsOrderWithTheTimeItWasAskedFor) {
    SpeechFirstQueue queue;
    QStringList ran;
    queue.inOrder([&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("at once")}) << "nothing waited";

    const QDateTime before = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> seen;
    queue.defer([&] {
        ran << QStringLiteral("first");
        seen = queue.now();
        // Asked for while running: behind the rest, in this same run.
        queue.inOrder([&] { ran << QStringLiteral("asked while running"); });
    });
    queue.inOrder([&] { ran << QStringLiteral("behind"); });
    queue.defer([&] { ran << QStringLiteral("second"); });
    EXPECT_TRUE(queue.isWaiting());
    EXPECT_EQ(ran.size(), 1) << "deferred work waits for the next turn";
    // The clock moves on before the work runs (no event is handled meanwhile).
    while (before.msecsTo(QDateTime::currentDateTimeUtc()) <= 20) {
    }
    ASSERT_TRUE(waitUntil([&] { return !queue.isWaiting(); }, 2000));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("at once"), QStringLiteral("first"),
                                QStringLiteral("behind"), QStringLiteral("second"),
                                QStringLiteral("asked while running")}));
    ASSERT_TRUE(seen);
    EXPECT_LE(before.msecsTo(*seen), 5) << "the item saw the time it was asked for";
    EXPECT_GT(seen->msecsTo(queue.now()), 15) << "between items, now is now";

    ran.clear();
    queue.defer([&] { ran << QStringLiteral("flushed"); });
    queue.flush();
    EXPECT_EQ(ran, QStringList{QStringLiteral("flushed")});
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1) << "the posted turn finds nothing left to run";
}
