/*
 * Checks the gate that lets one selection capture be prepared at a time. A press returns an id
 * when a capture should start, or nothing while one is under way. The id is then passed to
 * answered, when the capture has its result, and to prepared, when the read has begun. A capture
 * that has not answered by the limit is given up through onGaveUp, and its id is dead from then
 * on.
 */
#include "reading/SelectionReadGate.h"

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace zeto {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Long enough that no loaded machine reaches it within a test.
constexpr std::chrono::milliseconds kNever = 10min;

// Two presses during the preparation add up to a single further read: prepared returns true once,
// however many presses were turned away.
TEST(SelectionReadGate, PressesWhileOneIsPreparedMakeOneMoreReadOnceItHasBegun) {
    SelectionReadGate gate(kNever);
    const std::optional<int> first = gate.press();
    ASSERT_TRUE(first);
    EXPECT_TRUE(gate.isPreparing());
    EXPECT_FALSE(gate.press()) << "a second press starts no second capture";
    EXPECT_FALSE(gate.press());
    EXPECT_TRUE(gate.answered(*first));
    EXPECT_TRUE(gate.prepared(*first)) << "the presses meanwhile ask for one more read";
    EXPECT_FALSE(gate.isPreparing());

    const std::optional<int> again = gate.press();
    ASSERT_TRUE(again);
    // Ids must differ between captures, or a late answer could be taken for the current one.
    EXPECT_NE(*again, *first);
    EXPECT_TRUE(gate.answered(*again));
    EXPECT_FALSE(gate.prepared(*again)) << "no press came while it was prepared";
    EXPECT_FALSE(gate.prepared(*again)) << "a read begins once";
}

TEST(SelectionReadGate, ACaptureThatNeverAnswersIsGivenUpAtTheLimitAndTheUserTold) {
    SelectionReadGate gate(100ms);
    int toldNothingCame = 0;
    // Counts the calls, because the user should be told once for a hung capture, not once for each
    // press.
    gate.onGaveUp = [&] { ++toldNothingCame; };
    const std::optional<int> hung = gate.press();
    ASSERT_TRUE(hung);
    EXPECT_FALSE(gate.press()) << "within the limit a press waits for the capture";
    ASSERT_TRUE(waitUntil([&] { return toldNothingCame > 0; }, 10000))
        << "the wait did not end at the limit";
    EXPECT_EQ(toldNothingCame, 1);
    EXPECT_FALSE(gate.isPreparing());

    const std::optional<int> next = gate.press();
    ASSERT_TRUE(next) << "after the limit a press starts a new capture";
    // The old id is refused even though a preparation is running, since that preparation belongs
    // to the newer id.
    EXPECT_FALSE(gate.answered(*hung)) << "the given-up capture's late answer is not read";
    EXPECT_FALSE(gate.prepared(*hung));
    EXPECT_TRUE(gate.isPreparing()) << "the late answer does not end the new preparation";
    EXPECT_TRUE(gate.answered(*next));
    EXPECT_FALSE(gate.prepared(*next)) << "the press during the hung capture was answered by "
                                          "telling the user, not by a read";
}

TEST(SelectionReadGate, ACaptureThatAnsweredIsNotGivenUpWhileItsReadBegins) {
    SelectionReadGate gate(50ms);
    int gaveUp = 0;
    gate.onGaveUp = [&] { ++gaveUp; };
    const std::optional<int> read = gate.press();
    ASSERT_TRUE(read);
    // Answering ends the time limit, but not the preparation, which lasts until prepared is
    // called.
    ASSERT_TRUE(gate.answered(*read));
    // A long start of the read (a large selection holding the main thread) runs past the limit:
    // a gate started after this one has given up by then.
    SelectionReadGate later(50ms);
    bool laterGaveUp = false;
    later.onGaveUp = [&] { laterGaveUp = true; };
    // Starts the second gate's wait after the first one's with the same 50 ms, so its giving up
    // shows that the first limit has passed too, without a fixed sleep.
    ASSERT_TRUE(later.press());
    ASSERT_TRUE(waitUntil([&] { return laterGaveUp; }, 10000));
    EXPECT_EQ(gaveUp, 0);
    EXPECT_FALSE(gate.press()) << "the read still begins: the press asks for one more";
    EXPECT_TRUE(gate.prepared(*read));
}

}  // namespace
}  // namespace zeto
