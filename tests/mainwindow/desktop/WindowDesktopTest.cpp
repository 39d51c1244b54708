// The main window and the settings window on the real X server with its window manager (Xvfb +
// openbox), moved and resized with xdotool as a user's mouse would.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <functional>

#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

namespace {

// True only when xdotool started, ended within 10 s and returned 0; a missing program or a crash
// gives false. Success says that the request was made, not that the window has already changed, so
// the tests follow it with a geometry() call that waits for the result.
bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The larger of the horizontal and vertical distances between the two centres: a frame whose
// centre lies 12 px right of and 5 px below the screen's gives 12. A limit on this value therefore
// holds for both axes at once.
int centreOffset(const QRect& frame, const QRect& screen) {
    return std::max(std::abs(frame.center().x() - screen.center().x()),
                    std::abs(frame.center().y() - screen.center().y()));
}

// One run of the window host, spoken to over its standard input and output.
class Host {
public:
    // Starts from the system environment, so that the host reaches the same display as the test,
    // and then fixes the Qt platform to xcb and the appearance to light whatever the caller had
    // set. start() does not wait for the window; the tests wait for the "ready" line before they
    // ask anything.
    Host(const QString& which, const QString& defaultsFile) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ZETO_APPEARANCE"), QStringLiteral("light"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZETO_WINDOW_HOST), {which, defaultsFile});
    }
    // A failed ASSERT returns from the test before quit() is reached, so the process is ended here
    // and no window stays on the desktop for the next test. After a successful quit() there is
    // nothing left to do.
    ~Host() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Reading drains the process's buffer, so each piece is appended to `output` and the result is
    // everything said since the start, not just what is new.
    QStringList lines() {
        output += QString::fromUtf8(process.readAllStandardOutput());
        return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Looks through the whole output, so a line printed before the call counts too. To wait for a
    // repeated answer, pass the total number expected so far as `count`.
    bool waitFor(const QString& line, int count = 1) {
        return zeto::test::waitUntil([&] { return lines().count(line) >= count; }, 15000);
    }
    // The newest "name x y width height" line wins, since later matches overwrite earlier ones:
    // "frame 40 50 900 620" becomes QRect(40, 50, 900, 620). Without a match the result is a null
    // rectangle.
    QRect last(const QString& name) {
        QRect found;
        for (const QString& line : lines()) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() == 5 && f[0] == name)
                found = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
        }
        return found;
    }
    // The window's frame and client area, asked until `settled` holds for them (the window
    // manager and the server answer a move or resize in their own time) or 10 s pass.
    using Settled = std::function<bool(const QRect& frame, const QRect& client)>;
    // Asks at least once, and just once when no condition is given. When time runs out the last
    // answer is returned all the same, so the caller's own EXPECT fails with the real numbers.
    std::pair<QRect, QRect> geometry(const Settled& settled = {}) {
        QRect frame, client;
        QDeadlineTimer deadline(10000);
        do {
            // Counted before the question is sent: the reply is two lines, frame and client, and
            // older answers still in the output must not be taken for it.
            const qsizetype before = lines().size();
            process.write("frame\n");
            zeto::test::waitUntil([&] { return lines().size() >= before + 2; }, 5000);
            frame = last(QStringLiteral("frame"));
            client = last(QStringLiteral("client"));
        } while (settled && !settled(frame, client) && !deadline.hasExpired());
        return {frame, client};
    }
    static Settled clientSize(QSize size) {
        return [size](const QRect&, const QRect& client) { return client.size() == size; };
    }
    // The first map comes in steps (the window, then its frame, then where the window manager
    // put the two), each answered late on a loaded machine: the end is a window of `size`
    // centred on `screen`, up to the decorations.
    static Settled centredAt(QSize size, const QRect& screen) {
        // Both values are captured by copy, because the returned function is called after this one
        // has ended and `screen` is only a reference here.
        return [size, screen](const QRect& frame, const QRect& client) {
            return client.size() == size && centreOffset(frame, screen) <= 16;
        };
    }
    QString windowID() {
        for (const QString& line : lines())
            if (line.startsWith(QLatin1String("window ")))
                return line.mid(7);
        return {};
    }
    // The command must bring its own newline.
    void send(const char* command) { process.write(command); }
    bool quit() {
        process.write("quit\n");
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    QProcess process;
    QString output;
};

}  // namespace

TEST(MainWindowDesktop, OpensCentredKeepsItsLimitsAndComesBackWhereItWasLeft) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("defaults.ini"));
    // Declared outside the block because it has to outlive the first host, which is gone before
    // the second one starts on the same defaults file.
    QRect placed;
    {
        Host host(QStringLiteral("main"), defaults);
        ASSERT_TRUE(host.waitFor(QStringLiteral("ready")))
            << host.process.readAllStandardError().constData();
        const QRect screen = host.last(QStringLiteral("screen"));
        auto [frame, client] = host.geometry(Host::centredAt({1000, 700}, screen));
        EXPECT_EQ(client.size(), QSize(1000, 700));
        // Centred on the visible frame, up to the decorations the window manager adds after.
        EXPECT_LE(centreOffset(frame, screen), 16) << frame.x() << "," << frame.y();
        ASSERT_FALSE(screen.isEmpty());

        const QString id = host.windowID();
        ASSERT_FALSE(id.isEmpty());
        // Smaller than the window allows in both directions, so it should stop at 780x520.
        ASSERT_TRUE(xdotool(
            {QStringLiteral("windowsize"), id, QStringLiteral("300"), QStringLiteral("200")}));
        std::tie(frame, client) = host.geometry(Host::clientSize({780, 520}));
        EXPECT_EQ(client.size(), QSize(780, 520)) << "the minimum";

        ASSERT_TRUE(xdotool(
            {QStringLiteral("windowsize"), id, QStringLiteral("900"), QStringLiteral("620")}));
        ASSERT_TRUE(xdotool(
            {QStringLiteral("windowmove"), id, QStringLiteral("40"), QStringLiteral("50")}));
        // Waits for the resize and the move together, as either may arrive first. The left edge is
        // only bounded, since decorations can shift it from the requested 40.
        std::tie(frame, client) = host.geometry([&](const QRect& f, const QRect& c) {
            return c.size() == QSize(900, 620) && f.left() < 100;
        });
        EXPECT_EQ(client.size(), QSize(900, 620));
        EXPECT_GT(centreOffset(frame, screen), 40) << "moved away from the centre";
        placed = client;
        ASSERT_TRUE(host.quit());
    }
    Host again(QStringLiteral("main"), defaults);
    ASSERT_TRUE(again.waitFor(QStringLiteral("ready")));
    const auto [frame, client] =
        again.geometry([&](const QRect&, const QRect& c) { return c == placed; });
    EXPECT_EQ(client, placed) << "restored, not centred again";
    ASSERT_TRUE(again.quit());
}

TEST(SettingsWindowDesktop, KeepsItsBoundsAndIsCentredEachTimeItOpens) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QTemporaryDir dir;
    Host host(QStringLiteral("settings"), dir.filePath(QStringLiteral("defaults.ini")));
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")))
        << host.process.readAllStandardError().constData();
    const QRect screen = host.last(QStringLiteral("screen"));
    auto [frame, client] = host.geometry(Host::centredAt({860, 640}, screen));
    EXPECT_EQ(client.size(), QSize(860, 640));
    EXPECT_LE(centreOffset(frame, screen), 16);

    const QString id = host.windowID();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(xdotool(
        {QStringLiteral("windowsize"), id, QStringLiteral("2000"), QStringLiteral("1800")}));
    // Any growth past the opening size ends the wait, because the checks below are upper limits
    // and not an exact size.
    std::tie(frame, client) = host.geometry(
        [](const QRect&, const QRect& c) { return c.width() > 860 || c.height() > 640; });
    EXPECT_LE(client.width(), 1280);
    EXPECT_LE(client.height(), 1600);
    ASSERT_TRUE(
        xdotool({QStringLiteral("windowsize"), id, QStringLiteral("100"), QStringLiteral("100")}));
    std::tie(frame, client) = host.geometry(Host::clientSize({760, 480}));
    EXPECT_EQ(client.size(), QSize(760, 480));

    // Moved off centre first, so that the centring after the next opening can be told from a
    // window that merely stayed where it was.
    ASSERT_TRUE(
        xdotool({QStringLiteral("windowmove"), id, QStringLiteral("10"), QStringLiteral("20")}));
    std::tie(frame, client) =
        host.geometry([](const QRect& f, const QRect&) { return f.left() < 100; });
    EXPECT_GT(centreOffset(frame, screen), 40);
    host.send("close\n");
    ASSERT_TRUE(host.waitFor(QStringLiteral("closed")));
    host.send("show\n");
    ASSERT_TRUE(host.waitFor(QStringLiteral("shown")));
    // Waits for the position only. The size checked next is the 760x480 left by the shrinking
    // above, not the 860x640 of the first opening.
    std::tie(frame, client) =
        host.geometry([&](const QRect& f, const QRect&) { return centreOffset(f, screen) <= 16; });
    EXPECT_EQ(client.size(), QSize(760, 480)) << "at its last size";
    EXPECT_LE(centreOffset(frame, screen), 16) << "centred again";
    ASSERT_TRUE(host.quit());
}

// A quick action from the main window: the window leaves the screen and the application the user
// came from is active again before the action runs.
TEST(MainWindowDesktop, SteppingAsideGivesTheScreenBackBeforeTheActionRuns) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QTemporaryDir dir;
    // Each of the three hosts has a defaults file of its own, so none picks up another's settings.
    Host other(QStringLiteral("settings"), dir.filePath(QStringLiteral("other.ini")));
    ASSERT_TRUE(other.waitFor(QStringLiteral("ready")));
    // Opened after the other one, so that a window manager left to itself would give it the focus.
    Host lastUsed(QStringLiteral("settings"), dir.filePath(QStringLiteral("last.ini")));
    ASSERT_TRUE(lastUsed.waitFor(QStringLiteral("ready")));
    Host host(QStringLiteral("main"), dir.filePath(QStringLiteral("defaults.ini")));
    ASSERT_TRUE(host.waitFor(QStringLiteral("ready")));
    const QString ownPid = QString::number(host.process.processId());
    const QString otherPid = QString::number(other.process.processId());
    // The process ID of the active window's owner as text. If xdotool fails the text is empty and
    // equals no process ID, so a wait on it simply goes on.
    auto activePid = [] {
        QProcess p;
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")});
        p.waitForFinished(5000);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    };
    // The main window has to be active before it is told to step aside, or the change of focus
    // checked below would prove nothing.
    ASSERT_TRUE(zeto::test::waitUntil([&] { return activePid() == ownPid; }));

    host.send(QStringLiteral("aside %1\n").arg(otherPid).toLatin1().constData());
    QString done;
    ASSERT_TRUE(zeto::test::waitUntil([&] {
        for (const QString& line : host.lines())
            if (line.startsWith(QLatin1String("aside ")))
                done = line;
        return !done.isEmpty();
    }));
    const QStringList f = done.split(QLatin1Char(' '));
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[1], QStringLiteral("0")) << "the window was off the screen";
    EXPECT_GE(f[2].toInt(), 350);
    // Read once, without waiting: the focus must already have moved by the time the "aside" answer
    // is out.
    EXPECT_EQ(activePid(), otherPid) << "the other application is active again";
    QDir().mkpath(QStringLiteral(ZETO_RENDER_DIR));
    // The picture is asked of the other host, and its "saved" answer is awaited before any host is
    // told to quit.
    other.send("shot " ZETO_RENDER_DIR "/desktop-stepped-aside.png\n");
    EXPECT_TRUE(other.waitFor(QStringLiteral("saved")));
    ASSERT_TRUE(host.quit());
    ASSERT_TRUE(lastUsed.quit());
    ASSERT_TRUE(other.quit());
}
