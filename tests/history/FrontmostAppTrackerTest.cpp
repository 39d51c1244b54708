// Which application a read is credited to, over a desktop the test plays.
#include <gtest/gtest.h>

#include "history/FrontmostAppTracker.h"
#include "platform/x11/fake/FakeFrontApplication.h"

namespace zeto {
namespace {

using x11::FakeFrontApplication;
using x11::RunningApplication;

// Matches the pid of ourselves below; anotherCopy differs in pid and can be recognised only by its
// ID.
constexpr qint64 kOwnPid = 100;
const QStringList kOwnIDs{QStringLiteral("app.zetoreader.ZetoReader"),
                          QStringLiteral("ZetoReader")};

// The fields are pid, ID and name, while the ReadingSourceApp values expected below put the name
// first.
const RunningApplication editor{200, QStringLiteral("org.gnome.TextEditor"),
                                QStringLiteral("Text Editor")};
const RunningApplication browser{300, QStringLiteral("firefox-esr"), QStringLiteral("Firefox")};
const RunningApplication ourselves{kOwnPid, QStringLiteral("ZetoReader"),
                                   QStringLiteral("ZetoReader")};
const RunningApplication anotherCopy{400, QStringLiteral("ZetoReader"),
                                     QStringLiteral("ZetoReader")};

TEST(FrontmostAppTracker, ReadsFromOurOwnWindowAreCreditedToTheAppBefore) {
    auto desktop = std::make_shared<FakeFrontApplication>();
    // Set before the tracker exists, so the application already in front must count without any
    // activation being reported.
    desktop->application = editor;
    FrontmostAppTracker tracker(desktop, kOwnPid, kOwnIDs);
    EXPECT_EQ(tracker.currentSource(), (ReadingSourceApp{QStringLiteral("Text Editor"),
                                                         QStringLiteral("org.gnome.TextEditor")}));
    desktop->activate(browser);
    // With our own window in front, the answer has to come from what the tracker remembered, here
    // the browser and no longer the editor.
    desktop->activate(ourselves);
    EXPECT_EQ(tracker.currentSource(),
              (ReadingSourceApp{QStringLiteral("Firefox"), QStringLiteral("firefox-esr")}));
    // A second copy of this application does not change who is remembered.
    desktop->activate(anotherCopy);
    // Going from the other copy to this one leaves two of our own activations in a row, and the
    // browser must survive both.
    desktop->activate(ourselves);
    EXPECT_EQ(tracker.lastExternalApp(), browser);
    EXPECT_EQ(tracker.currentSource()->name, QStringLiteral("Firefox"));
}

TEST(FrontmostAppTracker, NoOtherApplicationSeenGivesNoSource) {
    auto desktop = std::make_shared<FakeFrontApplication>();
    desktop->application = ourselves;
    FrontmostAppTracker tracker(desktop, kOwnPid, kOwnIDs);
    EXPECT_FALSE(tracker.lastExternalApp());
    EXPECT_FALSE(tracker.currentSource());
    // Nothing in front and nothing remembered also gives no source.
    desktop->application.reset();
    EXPECT_FALSE(tracker.currentSource());
}

// A name is required for a source, an ID is optional. The front application is assigned directly
// here, without activate, so the second answer must come from looking at the desktop again when
// asked.
TEST(FrontmostAppTracker, AnApplicationWithoutANameIsNoSourceAndOneWithoutAnIdHasNone) {
    auto desktop = std::make_shared<FakeFrontApplication>();
    desktop->application = RunningApplication{500, QStringLiteral("xterm"), QString()};
    FrontmostAppTracker tracker(desktop, kOwnPid, kOwnIDs);
    EXPECT_FALSE(tracker.currentSource());
    desktop->application = RunningApplication{500, QString(), QStringLiteral("A window")};
    // The empty ID becomes an absent one, not an empty string.
    EXPECT_EQ(tracker.currentSource(),
              (ReadingSourceApp{QStringLiteral("A window"), std::nullopt}));
}

TEST(FrontmostAppTracker, StopsObservingWhenItGoes) {
    // The desktop outlives the tracker, so a callback left registered would point at a destroyed
    // object.
    auto desktop = std::make_shared<FakeFrontApplication>();
    {
        FrontmostAppTracker tracker(desktop, kOwnPid, kOwnIDs);
        EXPECT_EQ(desktop->observerCount(), 1);
    }
    EXPECT_EQ(desktop->observerCount(), 0);
    desktop->activate(editor);  // nothing left to call
}

}  // namespace
}  // namespace zeto
