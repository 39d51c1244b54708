// The desktop's window list and accessibility switch, for real: a Qt window of another process is
// listed with its owner, title and bounds; the accessibility bus is switched off and on again
// through its status interface.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "permissions/OnScreenWindow.h"
#include "platform/permissions/Permissions.h"
#include "platform/x11/WindowList.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Asks the list anew at each call, so it can be polled until a window turns up.
QList<OnScreenWindow> windowsOf(x11::WindowList& list, qint64 pid) {
    QList<OnScreenWindow> out;
    for (const OnScreenWindow& w : OnScreenWindow::parseAll(list.onScreenWindows()))
        if (w.ownerPID == pid)
            out.append(w);
    return out;
}

}  // namespace

TEST(DesktopWindowList, ListsAnotherApplicationsWindowWithItsTitleAndBounds) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QProcess window;
    // The child is told to use the xcb platform whatever this test itself runs on, because the
    // list under test holds X11 windows.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    window.setProcessEnvironment(env);
    window.start(ZETO_SELECTION_WINDOW, {QStringLiteral("Hello"), "0", "0"});
    ASSERT_TRUE(window.waitForStarted());
    const std::unique_ptr<x11::WindowList> list = x11::makeDesktopWindowList();
    QList<OnScreenWindow> found;
    // The window may be listed before its title is set, so the wait asks for both. The last result
    // stays in found, which is therefore not empty when first() is called below.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            found = windowsOf(*list, window.processId());
            return !found.isEmpty() && found.first().hasTitle;
        },
        15000));
    const OnScreenWindow w = found.first();
    EXPECT_EQ(w.layer, 0);
    // Full opacity is compared with a small margin rather than for equality.
    EXPECT_GT(w.alpha, 0.99);
    EXPECT_GE(w.bounds.width(), 500);
    EXPECT_GE(w.bounds.height(), 150);
    EXPECT_FALSE(w.ownerName.isEmpty());
    // The live signal: another process's titled window, never our own.
    EXPECT_TRUE(hasForeignWindowOnScreen(found, std::int32_t(QCoreApplication::applicationPid())));
    // The second argument says whose windows count as our own. Given the window's own process id,
    // the same list holds nothing foreign.
    EXPECT_FALSE(hasForeignWindowOnScreen(found, std::int32_t(window.processId())));
    window.kill();
    window.waitForFinished(5000);
    EXPECT_TRUE(test::waitUntil([&] { return windowsOf(*list, window.processId()).isEmpty(); }));
}

// The bus has to be on at the start, or switching it off would prove nothing. The request at the
// end also leaves it on again for the session.
TEST(DesktopAccessibilitySwitch, TurnsTheBusOnAfterItWasSwitchedOff) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const std::shared_ptr<permissions::Permissions> permissions =
        permissions::makeDesktopPermissions();
    ASSERT_TRUE(permissions->isAccessibilityTrusted());
    // The switch is thrown by a separate gdbus process, so the change reaches the Permissions
    // object from outside. An exit code of 0 confirms that the call went through before the result
    // is checked.
    ASSERT_EQ(QProcess::execute("gdbus",
                                {"call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                 "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
                                 "org.a11y.Status", "IsEnabled", "<false>"}),
              0);
    // The same object answered true a moment ago, so its answer must follow the bus and not a
    // value kept from its creation.
    EXPECT_FALSE(permissions->isAccessibilityTrusted());
    permissions->requestAccessibility();
    // Checked without waiting: requestAccessibility has to have taken effect by the time it
    // returns.
    EXPECT_TRUE(permissions->isAccessibilityTrusted());
    EXPECT_TRUE(permissions->isScreenRecordingGranted());
}
