// The assistant's pure pieces: the window-list entries, the clamp at its limits, the machine's
// grace and time-out at their edges, and the desktop settings programs found on PATH.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "permissions/DesktopSettings.h"
#include "permissions/OnScreenWindow.h"
#include "permissions/PermissionAssistantDocking.h"
#include "permissions/PermissionAssistantMachine.h"
#include "platform/x11/WindowList.h"

using namespace zeto;
using namespace zeto::PermissionAssistantDocking;
namespace keys = zeto::x11::WindowListKeys;

namespace {

// An empty optional leaves its key out altogether, so a case can tell a missing value from one of
// the wrong type. The map starts as a copy of more, which lets a caller add further keys such as
// the window's name.
QVariantMap entry(std::optional<QVariant> pid, std::optional<QVariant> bounds,
                  QVariantMap more = {}) {
    QVariantMap map = more;
    if (pid)
        map.insert(keys::ownerPID, *pid);
    if (bounds)
        map.insert(keys::bounds, *bounds);
    return map;
}

// The sides are QVariants rather than numbers so that a case can put text where a number belongs,
// as the "bounds not numbers" row does with "a".
QVariantMap box(QVariant x, QVariant y, QVariant w, QVariant h) {
    return {{"X", x}, {"Y", y}, {"Width", w}, {"Height", h}};
}

}  // namespace

TEST(OnScreenWindow, ParsesEntriesAndRefusesWhatItCannotRead) {
    const QVariantMap good = box(1, 2, 3, 4);
    struct Case {
        const char* name;
        QVariantMap entry;
        bool parses;
    } cases[] = {
        {"pid and bounds", entry(42, good), true},
        {"no pid", entry(std::nullopt, good), false},
        {"pid not a number", entry(QStringLiteral("x"), good), false},
        {"no bounds", entry(42, std::nullopt), false},
        {"bounds not a dictionary", entry(42, QStringLiteral("1,2,3,4")), false},
        {"bounds without a height", entry(42, QVariantMap{{"X", 1}, {"Y", 2}, {"Width", 3}}),
         false},
        {"bounds not numbers", entry(42, box("a", 2, 3, 4)), false},
    };
    // The trace names the row in a failure message, since the expectation itself reads the same
    // for each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnScreenWindow::parse(c.entry).has_value(), c.parses);
    }
    // This entry carries just a process id and bounds, so the checks below pin what parse fills in
    // for absent keys: an empty owner name, layer 0 and full opacity.
    const OnScreenWindow w = *OnScreenWindow::parse(entry(42, good));
    EXPECT_EQ(w.ownerName, QString());
    EXPECT_EQ(w.layer, 0);
    EXPECT_EQ(w.alpha, 1.0);
    EXPECT_FALSE(w.hasTitle);
    // An empty name counts as no title, the same as a missing name key; it takes real text such as
    // "Doc" to set hasTitle.
    EXPECT_FALSE(OnScreenWindow::parse(entry(42, good, {{keys::name, QString()}}))->hasTitle);
    EXPECT_TRUE(OnScreenWindow::parse(entry(42, good, {{keys::name, "Doc"}}))->hasTitle);
}

// The y axis points up here. In a frame 100 by 80, a 20 by 20 box at (95, 75) moves to x = 100 -
// 20 = 80 and y = 80 - 20 = 60. A box 120 high cannot fit, so its top edge stays at 80 and its
// origin drops to 80 - 120 = -40, while one 150 wide keeps its left edge at 0 and runs over on the
// right.
TEST(PermissionAssistantDocking, ClampKeepsTheSizeAndPrefersTheTopLeftWhenTooBig) {
    const QRectF frame(0, 0, 100, 80);
    struct Case {
        QRectF in;
        QRectF out;
    } cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}},     // inside: untouched
        {{-5, -5, 20, 20}, {0, 0, 20, 20}},       // below and left
        {{95, 75, 20, 20}, {80, 60, 20, 20}},     // beyond the far edges
        {{30, 10, 150, 20}, {0, 10, 150, 20}},    // wider than the frame: its left edge
        {{30, 10, 20, 120}, {30, -40, 20, 120}},  // taller: its top edge at the frame's top
    };
    for (const Case& c : cases) EXPECT_EQ(clampRect(c.in, frame), c.out);
    // With no screens at all there is no frame to give, so the answer is an empty optional instead
    // of an empty rectangle.
    EXPECT_FALSE(visibleFrameForWindow(QRectF(0, 0, 1, 1), {}));
    // A window on no screen uses the first screen.
    EXPECT_EQ(visibleFrameForWindow(QRectF(5000, 0, 10, 10), {{{0, 0, 10, 10}, {0, 1, 10, 9}}}),
              QRectF(0, 1, 10, 9));
    // With nothing passed as its second argument, dockSide has no side to choose and falls back to
    // overWindow.
    EXPECT_EQ(dockSide(QRectF(0, 0, 1, 1), std::nullopt), PermissionAssistantDock::overWindow);
}

// In each step the third argument tells whether the settings window is seen and the last is the
// current time. The machine reads no clock of its own here, so the edges can be hit exactly.
TEST(PermissionAssistantMachine, TheGraceAndTheTimeOutEndExactlyAtTheirLimits) {
    PermissionAssistantMachine gone(0, false);
    gone.step(false, false, true, 1);
    gone.step(false, false, false, 2);
    // The window was seen at 1 and missing at 2. The machine still waits at 3.99 and ends at 4.0,
    // so the limit itself already counts as run out.
    EXPECT_EQ(gone.step(false, false, false, 3.99).stage,
              PermissionAssistantMachine::Stage::waiting);
    EXPECT_EQ(gone.step(false, false, false, 4.0).outcome,
              PermissionAssistantMachine::Outcome::settingsClosed);
    // Seen again before the grace ran out starts the grace anew.
    PermissionAssistantMachine back(0, false);
    // Without the sighting at 3.5 this run would follow the one above and end at 4.0. The window
    // is missing again from 4, so 5.9 is still within the new grace.
    back.step(false, false, true, 1);
    back.step(false, false, false, 2);
    back.step(false, false, true, 3.5);
    back.step(false, false, false, 4);
    EXPECT_EQ(back.step(false, false, false, 5.9).stage,
              PermissionAssistantMachine::Stage::waiting);

    // Starting at 10 shows that the time-out is counted from the constructor's time: 10 + 300 =
    // 310. A limit counted from zero would have ended the run before 309.99.
    PermissionAssistantMachine late(10, false);
    EXPECT_EQ(late.step(false, false, false, 309.99).stage,
              PermissionAssistantMachine::Stage::waiting);
    EXPECT_EQ(late.step(false, false, false, 310).outcome,
              PermissionAssistantMachine::Outcome::timedOut);
}

// PATH is pointed at an empty temporary folder, so the settings programs installed on the machine
// cannot affect the result. The old value is kept to be put back afterwards.
TEST(DesktopSettings, FindsTheFirstSettingsProgramOnThePath) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    EXPECT_FALSE(DesktopSettings::command(PermissionKind::accessibility));
    // Both programs land in the same folder and systemsettings is written first, so neither the
    // order of folders on PATH nor the order of creation explains why gnome-control-center is
    // chosen below.
    for (const char* name : {"systemsettings", "gnome-control-center"}) {
        QFile program(bin.path() + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // The files need the execute permission to count as programs in a PATH lookup.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const auto command = DesktopSettings::command(PermissionKind::accessibility);
    // PATH is restored before the assertion below, because a failed ASSERT leaves the test at once
    // and later tests in this process would inherit the temporary value.
    qputenv("PATH", path);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, bin.path() + QStringLiteral("/gnome-control-center"));
    EXPECT_EQ(command->arguments, QStringList{"universal-access"});
    // Screen capture has no settings page on X11.
    EXPECT_FALSE(DesktopSettings::command(PermissionKind::screenRecording));
}
