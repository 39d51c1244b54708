// The global hot keys and the floating player on the real X server (Xvfb + openbox), driven by
// xdotool as a user's keyboard and mouse would drive them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

namespace {

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

QString activeWindow() {
    QProcess p;
    p.start(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// One run of the test host; its standard output, line by line.
class Host {
public:
    explicit Host(const QStringList& args, const QString& platform = QStringLiteral("offscreen")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZETO_HOTKEY_HOST), args);
    }
    ~Host() {
        process.kill();
        process.waitForFinished(5000);
    }
    QStringList lines() {
        output += QString::fromUtf8(process.readAllStandardOutput());
        return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int count(const QString& line) { return lines().count(line); }
    bool waitFor(const QString& prefix, int timeoutMs = 10000) {
        return zeto::test::waitUntil(
            [&] {
                for (const QString& line : lines())
                    if (line.startsWith(prefix))
                        return true;
                return false;
            },
            timeoutMs);
    }
    bool waitForCount(const QString& line, int n, int timeoutMs = 10000) {
        return zeto::test::waitUntil([&] { return count(line) >= n; }, timeoutMs);
    }
    QString first(const QString& prefix) {
        for (const QString& line : lines())
            if (line.startsWith(prefix))
                return line;
        return {};
    }
    QProcess process;
    QString output;
};

struct Chord {
    const char* keys;
    const char* action;
};
const Chord kDefaults[] = {{"super+shift+r", "fullScreen"},
                           {"super+shift+e", "region"},
                           {"super+shift+t", "translate"},
                           {"super+shift+s", "readText"},
                           {"super+shift+space", "pause"}};

}  // namespace

TEST(GlobalHotkeys, EachDefaultChordCallsItsActionOnceAlsoWithNumLockOn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Host host({QStringLiteral("manager")});
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")))
        << host.process.readAllStandardError().constData();
    EXPECT_TRUE(host.first(QStringLiteral("clash:")).isEmpty()) << host.output.toStdString();
    for (const bool numLock : {false, true}) {
        if (numLock) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
        }
        for (const Chord& chord : kDefaults) {
            const QString fired = QStringLiteral("fired ") + QString::fromLatin1(chord.action);
            ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(chord.keys)}));
            ASSERT_TRUE(host.waitForCount(fired, numLock ? 2 : 1)) << chord.keys << numLock;
        }
    }
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Num_Lock")}));
    // Chords that differ by a modifier do not fire; the next real one shows nothing was queued.
    for (const char* other : {"super+r", "ctrl+shift+r", "super+alt+shift+r"})
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(other)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+e")}));
    ASSERT_TRUE(host.waitForCount(QStringLiteral("fired region"), 3));
    for (const Chord& chord : kDefaults)
        EXPECT_EQ(host.count(QStringLiteral("fired ") + QString::fromLatin1(chord.action)),
                  std::string(chord.action) == "region" ? 3 : 2)
            << chord.action;
}

TEST(GlobalHotkeys, TheKeyPadsKeysFireTheirActionsUnderTheMapsOwnNames) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Host host({QStringLiteral("manager")});
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")));
    EXPECT_TRUE(host.first(QStringLiteral("log:")).isEmpty()) << host.output.toStdString();
    // The pad's F13 and F16 reach the server as the keys at 191 and 194 (XF86Tools, XF86Launch7).
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("194")}));
    ASSERT_TRUE(host.waitFor(QStringLiteral("fired region")));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("191")}));
    ASSERT_TRUE(host.waitFor(QStringLiteral("fired fullScreen")));
}

// A held chord fires once, however long its key repeats, and lets go of the keyboard at its
// press, before any key is up; its key's release is still seen, so the same chord pressed again
// with the modifiers still down fires again.
TEST(GlobalHotkeys, HoldingTheChordDoesNotRepeatTheActionNorHoldTheKeyboard) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Host host({QStringLiteral("manager")});
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(run(QStringLiteral("xset"), {"r", "rate", "100", "50"}));
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("super+shift+t")}));
    ASSERT_TRUE(host.waitFor(QStringLiteral("fired translate")));
    const bool letGo = host.waitFor(QStringLiteral("chord up"));
    // The server's own repeats arrive and are let go.
    const bool repeated = host.waitForCount(QStringLiteral("log: auto-repeat of id 3 ignored"), 3);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("t")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("t")}));
    const bool again = host.waitForCount(QStringLiteral("fired translate"), 2);
    ASSERT_TRUE(
        xdotool({QStringLiteral("keyup"), QStringLiteral("shift"), QStringLiteral("super")}));
    run(QStringLiteral("xset"), {"r", "rate", "660", "25"});
    EXPECT_TRUE(letGo) << "the keyboard is held while the chord's key is down";
    EXPECT_TRUE(repeated) << host.output.toStdString();
    EXPECT_TRUE(again) << "the key's release was not seen" << host.output.toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+r")}));
    ASSERT_TRUE(host.waitFor(QStringLiteral("fired fullScreen")));
    EXPECT_EQ(host.count(QStringLiteral("fired translate")), 2);
}

TEST(GlobalHotkeys, AChordHeldByAnotherClientGivesTheClashToastNamingTheAction) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // Translate's Super+Shift+T (key code 17, command and shift).
    Host other({QStringLiteral("hold"), QStringLiteral("17"), QStringLiteral("768")});
    ASSERT_TRUE(other.waitFor(QStringLiteral("holding")));
    Host host({QStringLiteral("manager")});
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")));
    EXPECT_EQ(
        host.first(QStringLiteral("clash:")),
        QStringLiteral("clash: The “Translate region” shortcut (\u2066Shift+Super+T\u2069) is "
                       "already used by another app. Pick another in Settings."));
    // The others still work.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+s")}));
    EXPECT_TRUE(host.waitFor(QStringLiteral("fired readText")));
}

TEST(FloatingPlayer, ShowsWithoutTakingFocusSnapsWhenDraggedAndComesBackThere) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QTemporaryDir folder;
    const QString defaults = folder.filePath(QStringLiteral("player.ini"));
    // Something to be the active window, as the application being read.
    Host window({QStringLiteral("window")}, QStringLiteral("xcb"));
    ASSERT_TRUE(window.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(zeto::test::waitUntil(
        [] { return activeWindow().contains("0x") && !activeWindow().endsWith(" 0x0"); }, 10000))
        << activeWindow().toStdString();
    const QString before = activeWindow();

    Host host({QStringLiteral("player"), defaults}, QStringLiteral("xcb"));
    ASSERT_TRUE(host.waitFor(QStringLiteral("shown")))
        << host.process.readAllStandardError().constData();
    EXPECT_EQ(activeWindow(), before) << "the player took the focus";
    const QStringList shown = host.first(QStringLiteral("shown")).split(QLatin1Char(' '));
    ASSERT_EQ(shown.size(), 5);
    const int x = shown[1].toInt(), y = shown[2].toInt(), height = shown[4].toInt();
    // Press on the pill's padding, inside its rounded end (the corners are not the window's
    // where no compositor draws them), and drop it near the top-left corner.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(x + 6), QString::number(y + height / 2)}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(xdotool({"mousemove", "80", "60"}));
    ASSERT_TRUE(xdotool({"mousemove", "82", "62"}));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(host.waitFor(QStringLiteral("snapped"))) << host.output.toStdString();
    const QStringList snapped = host.first(QStringLiteral("snapped")).split(QLatin1Char(' '));
    ASSERT_EQ(snapped.size(), 6);
    EXPECT_EQ(snapped[1], QStringLiteral("topLeft"));
    EXPECT_EQ(snapped[2], QStringLiteral("24"));
    EXPECT_EQ(snapped[3], QStringLiteral("24"));
    Host screenshot({"screenshot", QStringLiteral(ZETO_RENDER_DIR "/player-desktop.png")},
                    QStringLiteral("xcb"));
    screenshot.process.waitForFinished(10000);
    host.process.kill();
    host.process.waitForFinished(5000);

    Host again({QStringLiteral("player"), defaults}, QStringLiteral("xcb"));
    ASSERT_TRUE(again.waitFor(QStringLiteral("shown")));
    const QStringList restored = again.first(QStringLiteral("shown")).split(QLatin1Char(' '));
    EXPECT_EQ(restored.value(1), QStringLiteral("24"));
    EXPECT_EQ(restored.value(2), QStringLiteral("24"));
}

namespace {

QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The host's windows that the window manager shows now.
QStringList visibleWindows(const QProcess& host) {
    return output(QStringLiteral("xdotool"),
                  {"search", "--onlyvisible", "--pid", QString::number(host.processId())})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// A panel is on every workspace: the window manager keeps it mapped when the user switches.
TEST(FloatingPlayer, StaysInSightOnEveryWorkspace) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QTemporaryDir folder;
    Host host({QStringLiteral("player"), folder.filePath(QStringLiteral("player.ini"))},
              QStringLiteral("xcb"));
    ASSERT_TRUE(host.waitFor(QStringLiteral("shown")));
    QStringList windows;
    ASSERT_TRUE(
        zeto::test::waitUntil([&] { return !(windows = visibleWindows(host.process)).isEmpty(); }));
    const QString panel = windows.first();
    // "All desktops"; the window manager keeps the sticky state in that form.
    EXPECT_TRUE(output(QStringLiteral("xprop"), {"-id", panel, "_NET_WM_DESKTOP"})
                    .endsWith(QStringLiteral("= 4294967295")));
    struct BackToTheFirst {
        ~BackToTheFirst() { xdotool({"set_desktop", "0"}); }
    } restore;
    for (const char* workspace : {"1", "2", "0"}) {
        ASSERT_TRUE(xdotool({"set_desktop", workspace}));
        ASSERT_TRUE(zeto::test::waitUntil([&] {
            return output(QStringLiteral("xdotool"), {"get_desktop"}) == QLatin1String(workspace);
        }));
        EXPECT_TRUE(visibleWindows(host.process).contains(panel)) << "lost on " << workspace;
    }
    // Put back on one workspace only (as a window manager may do), it is not lost for long: the
    // next switch brings it along.
    ASSERT_TRUE(xdotool({"set_desktop_for_window", panel, "0"}));
    ASSERT_TRUE(zeto::test::waitUntil([&] {
        return output(QStringLiteral("xprop"), {"-id", panel, "_NET_WM_DESKTOP"}).endsWith("= 0");
    }));
    ASSERT_TRUE(xdotool({"set_desktop", "1"}));
    EXPECT_TRUE(
        zeto::test::waitUntil([&] { return visibleWindows(host.process).contains(panel); }, 3000))
        << "left behind on the first workspace";
}
