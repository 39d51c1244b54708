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

struct Rig {
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeKeySynthesizer> keys = std::make_shared<FakeKeySynthesizer>();
    std::shared_ptr<FakeFrontApplication> front = std::make_shared<FakeFrontApplication>();
    CopySelectionFallback fallback{clipboard, keys, front};
    bool done = false;
    std::optional<QString> result;
    void run() {
        fallback.copySelectionWithCommandC([this](std::optional<QString> t) {
            EXPECT_FALSE(done);
            done = true;
            result = t;
        });
    }
};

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
    EXPECT_EQ(sink.count("(10 polls left)"), 1);
    EXPECT_TRUE(rig.clipboard->contents.isEmpty());  // it was empty before
}

TEST(CopySelectionFallback, NothingCopiedLeavesTheClipboardAlone) {
    Rig rig;
    rig.clipboard->contents = kPrevious;
    rig.run();
    ASSERT_TRUE(test::waitUntil([&] { return rig.done; }, 5000));
    EXPECT_FALSE(rig.result);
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

    Rig terminal;
    terminal.front->window = FrontWindow{7, 1, "xterm", "XTerm"};
    terminal.run();
    EXPECT_TRUE(terminal.done);
    EXPECT_FALSE(terminal.result);
    EXPECT_EQ(terminal.keys->copies, 0);
}

}  // namespace
