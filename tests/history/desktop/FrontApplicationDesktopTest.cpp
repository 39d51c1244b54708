// Against the real desktop of the test run (Xvfb with openbox): which application a read is
// credited to, through the active window, its desktop entry and the activation notifications.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "history/FrontmostAppTracker.h"
#include "platform/x11/linux/XcbDesktop.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Another application's window: a Qt program of its own on the real display.
class Window {
public:
    explicit Window(const QString& resourceName) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("RESOURCE_NAME", resourceName);
        process.setProcessEnvironment(env);
        process.start(ZETO_SELECTION_WINDOW,
                      {QStringLiteral("text"), QStringLiteral("0"), QStringLiteral("4")});
    }
    ~Window() {
        process.kill();
        process.waitForFinished(5000);
    }
    qint64 pid() const { return process.processId(); }
    QProcess process;
};

void writeDesktopEntry() {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
    QDir().mkpath(folder);
    QFile file(folder + "/zeto-test-notes.desktop");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "[Desktop Entry]\nType=Application\nName=Test Notes\nName[he]=פתקים\n"
        "Exec=true\nIcon=accessories-text-editor\n");
}

bool becomesActive(x11::XcbDesktop& desktop, qint64 pid) {
    return test::waitUntil([&] { return desktop.frontWindow().pid == pid; }, 15000);
}

}  // namespace

TEST(FrontApplicationDesktop, AReadIsCreditedToTheOtherApplicationNotToOurOwnWindow) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    writeDesktopEntry();
    auto desktop = std::make_shared<x11::XcbDesktop>();
    ASSERT_TRUE(desktop->isConnected());

    // A window standing for this application's own: its process counts as ours.
    Window own(QStringLiteral("zeto-own-window"));
    ASSERT_TRUE(becomesActive(*desktop, own.pid()));
    FrontmostAppTracker tracker(desktop, own.pid(), {QStringLiteral("ZetoReader")});
    EXPECT_FALSE(tracker.lastExternalApp());
    EXPECT_FALSE(tracker.currentSource());  // nothing else seen yet

    // The other application becomes active: the notification tells the tracker.
    Window notes(QStringLiteral("zeto-test-notes"));
    ASSERT_TRUE(becomesActive(*desktop, notes.pid()));
    ASSERT_TRUE(test::waitUntil([&] { return tracker.lastExternalApp().has_value(); }, 10000));
    EXPECT_EQ(tracker.lastExternalApp()->pid, notes.pid());
    EXPECT_EQ(tracker.currentSource(),
              (ReadingSourceApp{QStringLiteral("Test Notes"), QStringLiteral("zeto-test-notes")}));

    // Back in our own window, the read still belongs to the other application.
    notes.process.kill();
    notes.process.waitForFinished(5000);
    ASSERT_TRUE(becomesActive(*desktop, own.pid()));
    EXPECT_EQ(tracker.currentSource(),
              (ReadingSourceApp{QStringLiteral("Test Notes"), QStringLiteral("zeto-test-notes")}));
}

TEST(FrontApplicationDesktop, WithoutADesktopEntryTheWindowNamesTheApplication) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    auto desktop = std::make_shared<x11::XcbDesktop>();
    ASSERT_TRUE(desktop->isConnected());
    Window unlisted(QStringLiteral("zeto-unlisted"));
    ASSERT_TRUE(becomesActive(*desktop, unlisted.pid()));
    // The window manager can activate the window before its title property has arrived.
    std::optional<x11::RunningApplication> app;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            app = desktop->frontApplication();
            return app && !app->localizedName.isEmpty();
        },
        5000));
    EXPECT_EQ(app->pid, unlisted.pid());
    EXPECT_EQ(app->localizedName, QStringLiteral("selection-window"));  // its _NET_WM_NAME
    EXPECT_EQ(app->applicationID, desktop->frontWindow().wmClass);
    EXPECT_FALSE(app->applicationID.isEmpty());
}
