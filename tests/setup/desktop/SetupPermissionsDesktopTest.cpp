// The permissions page over the desktop's real accessibility bus: switched off, the page shows
// accessibility as needed; the assistant switches it on and the wizard moves on by itself.
#include <gtest/gtest.h>

#include <QProcess>

#include "platform/permissions/Permissions.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupRig.h"
#include "setup/SetupWindowController.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

void switchAccessibility(bool on) {
    ASSERT_EQ(QProcess::execute("gdbus",
                                {"call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                 "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
                                 "org.a11y.Status", "IsEnabled", on ? "<true>" : "<false>"}),
              0);
}

// The bus is on again after the test, whatever it found.
struct AccessibilityOff {
    AccessibilityOff() { switchAccessibility(false); }
    ~AccessibilityOff() { switchAccessibility(true); }
};

}  // namespace

TEST(SetupPermissionsDesktop, TheAssistantSwitchesAccessibilityOnAndThePageMovesOn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    AccessibilityOff off;
    SetupRig rig;
    SetupEnvironment environment = rig.environment();
    int relaunches = 0;
    environment.permissions =
        SetupPermissions::desktop(permissions::makeDesktopPermissions(), [&] { ++relaunches; });
    auto wizard = SetupWindowController::make(environment, SetupStep::permissions, false);
    wizard->window()->show();
    auto* page = qobject_cast<SetupPermissionsModel*>(wizard->currentModel());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->screenRecordingGranted());
    EXPECT_FALSE(page->accessibilityGranted());
    ASSERT_TRUE(page->skipTitle());

    page->help(PermissionKind::accessibility);
    ASSERT_TRUE(waitUntil([&] { return wizard->currentStep() == SetupStep::voices; }));
    EXPECT_TRUE(permissions::makeDesktopPermissions()->isAccessibilityTrusted());
    EXPECT_EQ(relaunches, 0);
}
