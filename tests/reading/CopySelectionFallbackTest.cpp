/*
 * Drives CopySelectionFallback with fakes for the clipboard, the key synthesizer and the front
 * window. A test scripts a fake's hook so that text lands at a chosen moment, calls run() on its
 * Rig, and then checks the result, the clipboard and the number of restores. A copy that lands
 * while the call is running completes before run() returns; a later one is found by a scheduled
 * poll and has to be waited for.
 */
#include <gtest/gtest.h>

#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "reading/CopySelectionFallback.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::x11;

namespace {

// The pid is the same for every window built here, so the cases differ only in id and class names.
FrontWindow named(quint32 id, const char* instance, const char* cls) {
    FrontWindow window;
    window.window = id;
    window.pid = 1;
    window.wmInstance = QString::fromLatin1(instance);
    window.wmClass = QString::fromLatin1(cls);
    return window;
}

std::shared_ptr<FakeFrontApplication> editor() {
    auto front = std::make_shared<FakeFrontApplication>();
    front->window = named(5, "gedit", "Gedit");
    return front;
}

struct Rig {
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeKeySynthesizer> keys = std::make_shared<FakeKeySynthesizer>();
    std::shared_ptr<FakeFrontApplication> front = editor();
    // Must stay below the three fakes: members are initialised in declaration order, and this one
    // is built from them.
    std::unique_ptr<CopySelectionFallback> fallback =
        std::make_unique<CopySelectionFallback>(clipboard, keys, front);
    int completions = 0;
    bool done = false;
    std::optional<QString> result;
    // Also passes when the completion has not run at all, so a test that needs it checks done
    // itself.
    ~Rig() { EXPECT_LE(completions, 1) << "the completion ran more than once"; }
    void run() {
        fallback->copySelectionWithCommandC([this](std::optional<QString> t) {
            ++completions;
            done = true;
            result = t;
        });
    }
};

// Neither format is plain text, so a restore that saved only the text would fail the comparison.
const ClipboardSnapshot kPrevious = {{{"image/png", "PNG"}, {"text/uri-list", "file:///x"}}};

TEST(CopySelectionFallback, ImmediateCopyRestoresTheClipboard) {
    Rig rig;
    rig.clipboard->contents = kPrevious;
    rig.keys->onCopy = [&] { rig.clipboard->copy("copied"); };
    rig.run();
    EXPECT_TRUE(rig.done);  // found before the call returned
    EXPECT_EQ(rig.result, QString("copied"));
    EXPECT_EQ(rig.clipboard->contents, kPrevious);
}

TEST(CopySelectionFallback, CopyLandingLateIsFoundByALaterPoll) {
    Rig rig;
    int polls = 0;
    rig.clipboard->onPoll = [&](FakeClipboard& c) {
        // start count, immediate check, then four scheduled checks see nothing
        if (++polls == 7)
            c.copy("late");
    };
    test::ScopedLogSink sink;
    rig.run();
    ASSERT_TRUE(test::waitUntil([&] { return rig.done; }, 5000));
    sink.release();
    EXPECT_EQ(rig.result, QString("late"));
    // The seventh poll, which is the fifth scheduled check, finds the text; the log line pins how
    // much of the polling budget is left at that point.
    EXPECT_EQ(sink.count("(10 polls left)"), 1);
    EXPECT_TRUE(rig.clipboard->contents.isEmpty());  // it was empty before
}

TEST(CopySelectionFallback, NothingCopiedLeavesTheClipboardAlone) {
    Rig rig;
    rig.clipboard->contents = kPrevious;
    rig.run();
    ASSERT_TRUE(test::waitUntil([&] { return rig.done; }, 5000));
    EXPECT_FALSE(rig.result);
    // Restoring identical contents would not show in the contents, so the restores are counted.
    EXPECT_EQ(rig.clipboard->restores, 0);
}

TEST(CopySelectionFallback, WaitsForHeldKeysAndNeverTypesIntoATerminal) {
    Rig held;
    held.keys->heldPolls = 5;
    held.keys->onCopy = [&] {
        EXPECT_LT(held.keys->heldPolls, 0);  // sent only once nothing was held
        held.clipboard->copy("x");
    };
    held.run();
    ASSERT_TRUE(test::waitUntil([&] { return held.done; }, 5000));
    EXPECT_EQ(held.result, QString("x"));

    // A terminal, and windows that cannot be told apart from one, get no keystroke.
    for (const FrontWindow& window :
         {named(7, "xterm", "XTerm"), FrontWindow{}, named(9, "", "")}) {
        SCOPED_TRACE(window.window);
        Rig refused;
        refused.front->window = window;
        refused.run();
        // A refusal completes within the call, so there is nothing to wait for.
        EXPECT_TRUE(refused.done);
        EXPECT_FALSE(refused.result);
        EXPECT_EQ(refused.keys->copies, 0);
    }
}

// The fallback going away mid-poll neither loses the completion nor the clipboard.
TEST(CopySelectionFallback, CompletionRunsOnceWhenTheFallbackGoesAwayMidPoll) {
    Rig rig;
    rig.clipboard->contents = kPrevious;
    int polls = 0;
    rig.clipboard->onPoll = [&](FakeClipboard& c) {
        // The start count and the immediate check are polls 1 and 2, so the text lands on the
        // third scheduled check, after the fallback has been destroyed.
        if (++polls == 5)
            c.copy("late");
    };
    rig.run();
    rig.fallback.reset();
    ASSERT_TRUE(test::waitUntil([&] { return rig.done; }, 5000));
    EXPECT_EQ(rig.result, QString("late"));
    EXPECT_EQ(rig.clipboard->contents, kPrevious);
}

// A clipboard that could not be read whole is not "put back" as part of itself (or as nothing):
// it keeps what was copied.
TEST(CopySelectionFallback, AClipboardThatCouldNotBeSavedIsNotRestored) {
    Rig rig;
    rig.clipboard->contents = kPrevious;
    rig.clipboard->unreadable = true;
    rig.keys->onCopy = [&] { rig.clipboard->copy("copied"); };
    rig.run();
    EXPECT_TRUE(rig.done);
    EXPECT_EQ(rig.result, QString("copied"));
    // With no full snapshot to put back, the copied text stays on the clipboard.
    EXPECT_EQ(rig.clipboard->restores, 0);
    EXPECT_EQ(rig.clipboard->text(), QString("copied"));
}

}  // namespace
