#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LaunchChoice.h"
#include "app/SingleInstance.h"
#include "platform/filelock/FileLock.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/instancebus/linux/DBusInstanceBus.h"
#include "support/ScopedLogSink.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// "app.zetoreader.ZetoReader": the notice's name without its member.
QString interfaceOfTheNotice() {
    const QString name = activateExistingNotificationName();
    return name.left(name.lastIndexOf(QLatin1Char('.')));
}

bool lockableByAnotherOpen(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0)
        return false;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ok;
}

TEST(SingleInstanceLock, HeldWhileTakenAndNotInheritedByChildren) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance.lock"));
    ASSERT_TRUE(acquireSingleInstanceLock(path));
    const int fd = singleInstanceLockDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(acquireSingleInstanceLock(path));  // a second taker is refused
    EXPECT_FALSE(lockableByAnotherOpen(path));
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(QFileInfo(path).permissions() & QFileDevice::WriteOther, 0);

    // A shell started from here holds no descriptor of the lock file.
    QProcess shell;
    shell.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("for f in /proc/$$/fd/*; do readlink \"$f\"; done")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_FALSE(QString::fromUtf8(shell.readAllStandardOutput()).contains(path));

    releaseSingleInstanceLock();
    EXPECT_TRUE(lockableByAnotherOpen(path));
    EXPECT_EQ(singleInstanceLockDescriptor(), -1);
}

// A data folder that cannot take the lock (a read-only home): the runtime folder's lock stands
// in, so a second launch still finds the first instead of running as a second one.
TEST(SingleInstanceLock, AnUnopenableFileLocksInTheRuntimeFolderAndASecondTakerIsRefused) {
    const QString path = QStringLiteral("/nonexistent-folder-zeto/instance.lock");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(test::privateRoot() + "/runtime"));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", runtime); });
    test::ScopedLogSink sink;
    ASSERT_TRUE(acquireSingleInstanceLock(path));
    EXPECT_GE(singleInstanceLockDescriptor(), 0);
    EXPECT_FALSE(acquireSingleInstanceLock(path)) << "a second launch ran as another instance";
    sink.release();
    EXPECT_EQ(sink.count(QStringLiteral("cannot open lock file (errno 2); using the runtime")), 2);
    releaseSingleInstanceLock();
    EXPECT_TRUE(acquireSingleInstanceLock(path)) << "the lock outlived its holder";
    releaseSingleInstanceLock();
}

TEST(SingleInstanceLock, WithNoFolderToLockInTheLaunchIsAllowedAndLogged) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Not even a folder: no one, root included, makes a runtime folder there.
    qputenv("XDG_RUNTIME_DIR", "/dev/null/runtime");
    test::ScopedLogSink sink;
    EXPECT_TRUE(
        acquireSingleInstanceLock(QStringLiteral("/nonexistent-folder-zeto/instance.lock")));
    sink.release();
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(sink.count(QStringLiteral(
                  "Single-instance: cannot open lock file (errno 2); allowing launch.")),
              1);
    EXPECT_EQ(singleInstanceLockDescriptor(), -1);
}

// A second launch of its own: another connection to the session bus, as another process has.
std::unique_ptr<DBusInstanceBus> secondLaunchBus(const QString& lockPath) {
    static int launches = 0;
    const QDBusConnection connection = QDBusConnection::connectToBus(
        QDBusConnection::SessionBus, QStringLiteral("second-launch-%1").arg(++launches));
    return std::make_unique<DBusInstanceBus>(activateExistingNotificationName(), lockPath,
                                             connection);
}

// One session bus can carry instances of several data folders (other profiles, other tests): a
// second launch's notices reach only the instance of its own lock file.
TEST(InstanceBus, NoticesReachOnlyTheInstanceOfTheSameLockFile) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // the session bus
    const QString name = activateExistingNotificationName();
    const QString lockA = QStringLiteral("/home/a/.local/share/ZetoReader/instance.lock");
    const QString lockB = QStringLiteral("/home/b/.local/share/ZetoReader/instance.lock");
    const auto a = makeSessionInstanceBus(name, lockA);
    const auto b = makeSessionInstanceBus(name, lockB);
    QStringList heardByA, heardByB;
    ASSERT_TRUE(a->observe([&] { heardByA << QStringLiteral("notice"); }));
    ASSERT_TRUE(a->observeURLs([&](const QString& url) { heardByA << url; }));
    ASSERT_TRUE(b->observe([&] { heardByB << QStringLiteral("notice"); }));
    ASSERT_TRUE(b->observeURLs([&](const QString& url) { heardByB << url; }));

    // Each call returns once its instance has taken it.
    ASSERT_TRUE(secondLaunchBus(lockA)->post());
    ASSERT_TRUE(secondLaunchBus(lockA)->postURL(QStringLiteral("zetoreader://a")));
    ASSERT_TRUE(secondLaunchBus(lockB)->postURL(QStringLiteral("zetoreader://b")));
    EXPECT_EQ(heardByA, (QStringList{QStringLiteral("notice"), QStringLiteral("zetoreader://a")}));
    EXPECT_EQ(heardByB, QStringList{QStringLiteral("zetoreader://b")});

    // With nobody holding the lock's name, the notice is not taken.
    EXPECT_FALSE(
        secondLaunchBus(QStringLiteral("/home/c/.local/share/ZetoReader/instance.lock"))->post());
}

// No document's path comes near 16 KB: an address of megabytes (which the opening toast once laid
// out for minutes) is refused before the instance does anything with it.
TEST(InstanceBus, AnEndlessAddressIsRefusedAndAnOrdinaryOneStillTaken) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // the session bus
    const QString lock = QStringLiteral("/home/endless/.local/share/ZetoReader/instance.lock");
    const auto running = makeSessionInstanceBus(activateExistingNotificationName(), lock);
    QStringList taken;
    ASSERT_TRUE(running->observeURLs([&](const QString& url) { taken << url; }));
    for (const qsizetype length : {qsizetype(128) << 10, qsizetype(8) << 20})
        EXPECT_FALSE(secondLaunchBus(lock)->postURL(QStringLiteral("file:///") +
                                                    QString(length, QLatin1Char('a')) +
                                                    QStringLiteral(".pdf")));
    const QString ordinary = QStringLiteral("file:///home/endless/") +
                             QString(4000, QLatin1Char('b')) + QStringLiteral(".pdf");
    EXPECT_TRUE(secondLaunchBus(lock)->postURL(ordinary));
    EXPECT_EQ(taken, QStringList{ordinary});
}

// The first instance holds the lock a moment before its name is on the bus: a second launch in
// that moment asks again until it is, and what it hands over is taken.
TEST(InstanceBus, AHandOverWhileTheFirstInstanceIsStillStartingIsTaken) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // the session bus
    const QString lock = QStringLiteral("/home/f/.local/share/ZetoReader/instance.lock");
    const auto running = makeSessionInstanceBus(activateExistingNotificationName(), lock);
    QStringList taken;
    QTimer::singleShot(
        300, [&] { EXPECT_TRUE(running->observeURLs([&](const QString& url) { taken << url; })); });
    EXPECT_TRUE(secondLaunchBus(lock)->postURL(QStringLiteral("zetoreader://while-starting")));
    EXPECT_EQ(taken, QStringList{QStringLiteral("zetoreader://while-starting")});
}

// What a second launch hands over (a document's path, a sign-in's code) goes to the running
// instance alone: a plain client of the bus that asks to hear the interface hears none of it.
TEST(InstanceBus, AHandOverIsNotHeardByOtherClientsOfTheBus) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // the session bus
    const QString lock = QStringLiteral("/home/d/.local/share/ZetoReader/instance.lock");
    const auto running = makeSessionInstanceBus(activateExistingNotificationName(), lock);
    QStringList taken;
    ASSERT_TRUE(running->observe([&] { taken << QStringLiteral("notice"); }));
    ASSERT_TRUE(running->observeURLs([&](const QString& url) { taken << url; }));

    QProcess listener;
    listener.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(ZETO_SOURCE_DIR "/tests/app/bus_listener.py"), interfaceOfTheNotice()});
    QByteArray heard;
    const auto hears = [&](const QByteArray& line) {
        return test::waitUntil(
                   [&] {
                       heard += listener.readAllStandardOutput();
                       return heard.contains(line) || listener.state() == QProcess::NotRunning;
                   },
                   10000) &&
               heard.contains(line);
    };
    ASSERT_TRUE(hears("ready\n")) << listener.readAllStandardError().constData();

    const QDBusConnection connection =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hand-over"));
    DBusInstanceBus second(activateExistingNotificationName(), lock, connection);
    ASSERT_TRUE(second.postURL(QStringLiteral("zetoreader://auth-callback?state=s&code=secret")));
    ASSERT_TRUE(second.post());
    EXPECT_EQ(taken.size(), 2);
    // A signal of the same interface from the same connection after them, which the listener
    // does hear: by the time it has, it would have heard what came before it.
    ASSERT_TRUE(connection.send(QDBusMessage::createSignal(
        QStringLiteral("/marker"), interfaceOfTheNotice(), QStringLiteral("marker"))));
    ASSERT_TRUE(hears("heard marker\n")) << heard.constData();
    EXPECT_FALSE(heard.contains("openURL")) << heard.constData();
    EXPECT_FALSE(heard.contains("activateExisting")) << heard.constData();
    listener.kill();
    listener.waitForFinished(3000);
}

// A caller on the bus that is not this user's process is refused, and nothing reaches the
// instance. A private bus lets another user in, as a misconfigured or shared bus would.
TEST(InstanceBus, ACallFromAnotherUsersProcessIsRefused) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // Only root can start a process as another user: nothing on the test desktop is missing.
    if (::getuid() != 0)
        GTEST_SKIP() << "calls as another user, which needs root";
    QTemporaryDir folder;
    const QString socket = QStringLiteral("zeto-instance-test-%1").arg(::getpid());
    QFile config(folder.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(
        QStringLiteral("<busconfig><type>session</type><listen>unix:abstract=%1</listen>"
                       "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                       "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                       "<allow own=\"*\"/></policy></busconfig>")
            .arg(socket)
            .toUtf8());
    config.close();
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                  QStringLiteral("--config-file=") + config.fileName()});
    ASSERT_TRUE(test::waitUntil([&] { return daemon.canReadLine(); }, 10000))
        << daemon.readAllStandardError().constData();
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    struct Stop {
        QProcess& daemon;
        ~Stop() {
            daemon.kill();
            daemon.waitForFinished(3000);
        }
    } stop{daemon};

    QStringList taken;
    {
        const QDBusConnection bus =
            QDBusConnection::connectToBus(address, QStringLiteral("private"));
        ASSERT_TRUE(bus.isConnected());
        const QString lock = QStringLiteral("/home/e/.local/share/ZetoReader/instance.lock");
        DBusInstanceBus running(activateExistingNotificationName(), lock, bus);
        ASSERT_TRUE(running.observeURLs([&](const QString& url) { taken << url; }));

        // gdbus's own call, as this user and as nobody; the instance answers from this event loop.
        const auto callAs = [&](const QStringList& asUser, const QString& url) {
            QStringList arguments = asUser;
            if (!asUser.isEmpty())
                arguments << QStringLiteral("gdbus");
            arguments << QStringList{"call",
                                     "--address",
                                     address,
                                     "--dest",
                                     running.serviceName(),
                                     "--object-path",
                                     running.objectPath(),
                                     "--method",
                                     interfaceOfTheNotice() + QStringLiteral(".openURL"),
                                     QStringLiteral("'%1'").arg(url)};
            QProcess caller;
            caller.start(asUser.isEmpty() ? QStringLiteral("gdbus") : QStringLiteral("setpriv"),
                         arguments);
            test::waitUntil([&] { return caller.state() == QProcess::NotRunning; }, 30000);
            return std::pair{caller.exitCode(), QString::fromUtf8(caller.readAllStandardError())};
        };
        const auto [mine, mineErrors] = callAs({}, QStringLiteral("zetoreader://mine"));
        EXPECT_EQ(mine, 0) << mineErrors.toStdString();
        const auto [theirs, theirErrors] =
            callAs({QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups")},
                   QStringLiteral("zetoreader://theirs"));
        EXPECT_NE(theirs, 0);
        EXPECT_TRUE(theirErrors.contains(QStringLiteral("AccessDenied")))
            << theirErrors.toStdString();
    }
    // Closed before its bus goes.
    QDBusConnection::disconnectFromBus(QStringLiteral("private"));
    EXPECT_EQ(taken, QStringList{QStringLiteral("zetoreader://mine")});
}

// Whether any process holds a flock on `path`, read from /proc/locks without locking.
bool heldByAProcess(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ":" + QByteArray::number(static_cast<qulonglong>(st.st_ino)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("FLOCK") && line.contains(inode))
            return true;
    return false;
}

// The real executable, twice, on the session bus that `./zeto test` provides.
class TwoLaunches : public ::testing::Test {
protected:
    void SetUp() override {
        ZETO_SKIP_OUTSIDE_TEST_DESKTOP();  // the real application, on the session bus and display
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HOME"), home_.path());
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nor the display: an instance here would take the global hot keys from the desktop
        // tests that run beside these.
        env_.remove(QStringLiteral("DISPLAY"));
        env_.insert(QStringLiteral("ZETO_LOG"), QStringLiteral("stderr"));
        // The application's own fault handler speaks, not the sanitizers'.
        env_.insert(QStringLiteral("ASAN_OPTIONS"),
                    QStringLiteral("handle_segv=0:handle_abort=0:detect_leaks=0"));
        lockPath_ = home_.filePath(QStringLiteral("data/ZetoReader/instance.lock"));
    }
    void TearDown() override {
        if (first_.state() != QProcess::NotRunning) {
            first_.kill();
            first_.waitForFinished(5000);
        }
    }
    void startFirst() {
        first_.setProcessEnvironment(env_);
        first_.start(executable(), {});
        ASSERT_TRUE(first_.waitForStarted(10000));
        // Watched without taking the lock ourselves: a probe that locks could make the starting
        // instance believe another one runs. Generous, for a sanitizer build on a loaded machine.
        ASSERT_TRUE(test::waitUntil([&] { return heldByAProcess(lockPath_); }, 60000))
            << first_.readAllStandardError().constData();
        // The lock is taken before the bus is listened to: a signal sent in between is lost.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                firstLog_ += first_.readAllStandardError();
                return firstLog_.contains("listening for a second launch") &&
                       firstLog_.contains("listening for addresses from a second launch");
            },
            60000))
            << firstLog_.constData();
    }
    static QString executable() { return QStringLiteral(ZETO_BINARY_DIR "/zetoreader"); }

    QTemporaryDir home_;
    QProcessEnvironment env_;
    QString lockPath_;
    QProcess first_;
    QByteArray firstLog_;
};

TEST_F(TwoLaunches, SecondLaunchNotifiesTheFirstAndExits) {
    startFirst();
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(executable(), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError())
                    .contains(QStringLiteral("ZetoReader is already running.")));

    EXPECT_TRUE(test::waitUntil(
        [&] {
            firstLog_ += first_.readAllStandardError();
            return firstLog_.contains("Activate-existing notice received");
        },
        10000))
        << firstLog_.constData();

    // Once the first is gone, the next launch takes the lock at once.
    first_.kill();
    ASSERT_TRUE(first_.waitForFinished(10000));
    firstLog_.clear();
    startFirst();
}

TEST_F(TwoLaunches, ASignInCallbackIsHandedToTheFirstQuietly) {
    startFirst();
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(executable(),
                 {QStringLiteral("zetoreader://auth-callback?state=s1&code=secret-code")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardError().contains("already running"));

    EXPECT_TRUE(test::waitUntil(
        [&] {
            firstLog_ += first_.readAllStandardError();
            return firstLog_.contains("Sign-in callback ignored: no waiting sign-in asked for it.");
        },
        10000))
        << firstLog_.constData();
    EXPECT_TRUE(firstLog_.contains("Sign-in callback received from a second launch."));
    EXPECT_FALSE(firstLog_.contains("Activate-existing notice received"));
    EXPECT_FALSE(firstLog_.contains("secret-code"));  // the callback's code is never logged
}

// What only a later use needs is opened then, not by the loader before main: the speech engine
// and the sound server's client by the synthesis thread and the first stream, Qt Network with the
// first transport, AT-SPI with the accessibility bus, the Secret Service by the keychain's first
// use, which a start (its first screen shown and the rest built) does not make.
TEST_F(TwoLaunches, AStartLoadsNoLibraryOnlyALaterUseNeeds) {
    QProcess loader;
    QProcessEnvironment traced = env_;
    traced.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(traced);
    loader.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader-app"), {});
    ASSERT_TRUE(loader.waitForFinished(20000));
    const QByteArray beforeMain = loader.readAllStandardOutput();
    ASSERT_TRUE(beforeMain.contains("libQt6Widgets")) << beforeMain.constData();
    for (const char* library :
         {"libespeak-ng", "libpulse", "libsndfile", "libQt6Network", "libatspi", "libsecret-1"})
        EXPECT_FALSE(beforeMain.contains(library)) << library;

    startFirst();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(first_.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray started = maps.readAll();
    ASSERT_TRUE(started.contains("libQt6Widgets"));
    for (const char* library : {"libsecret-1", "libzeto-keychain"})
        EXPECT_FALSE(started.contains(library)) << library;
}

// A launched instance that dies of a fault leaves a private report for the next launch.
TEST_F(TwoLaunches, AnInstanceKilledByAFaultLeavesACrashReport) {
    startFirst();
    ASSERT_EQ(::kill(static_cast<pid_t>(first_.processId()), SIGSEGV), 0);
    ASSERT_TRUE(first_.waitForFinished(20000));
    EXPECT_EQ(first_.exitStatus(), QProcess::CrashExit);
    const QDir reports(home_.filePath(QStringLiteral("data/ZetoReader/CrashReports")));
    const QStringList names = reports.entryList({QStringLiteral("ZetoReader-*.ips")}, QDir::Files);
    ASSERT_EQ(names.size(), 1) << reports.path().toStdString();
    QFile report(reports.filePath(names.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("\"signal\":\"SIGSEGV\""));
    EXPECT_FALSE(report.permissions() & (QFile::ReadGroup | QFile::ReadOther));
}

// The running instance played by this process: its lock taken, its name on the bus when asked.
// Its answers wait for this test's events: while they do, the second launch stands still.
class PlayedInstance : public TwoLaunches {
protected:
    void holdTheLock() {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath_).path()));
        lock_ = filelock::lockExclusive(lockPath_);
        ASSERT_GE(lock_.descriptor, 0);
    }
    void serve() {
        bus_ = std::make_unique<DBusInstanceBus>(activateExistingNotificationName(), lockPath_);
        ASSERT_TRUE(bus_->observe([this] { heard_ << QStringLiteral("notice"); }));
        ASSERT_TRUE(bus_->observeURLs([this](const QString& url) { heard_ << url; }));
    }
    void TearDown() override {
        bus_.reset();
        filelock::release(lock_.descriptor);
        TwoLaunches::TearDown();
    }
    // The shared objects of a launch once it runs Qt (the launcher maps none; the dynamic loader
    // maps all of a program's before its start), and any it maps meanwhile: looked at without
    // this test's events, so the launch, waiting on the played instance, cannot end meanwhile.
    // Going on to the application would map its interface within the second it waits for that.
    static QSet<QByteArray> librariesWhileAsking(qint64 pid) {
        QSet<QByteArray> seen;
        const auto look = [&] {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
            if (maps.open(QIODevice::ReadOnly))
                for (const QByteArray& line : maps.readAll().split('\n'))
                    if (const qsizetype slash = line.lastIndexOf('/'); slash >= 0)
                        seen.insert(line.mid(slash + 1).split('.').value(0));
        };
        const QDeadlineTimer start(20000);
        while (look(), !seen.contains("libQt6Core") && !start.hasExpired()) QThread::msleep(1);
        const QDeadlineTimer widgets(1000);
        while (look(), !seen.contains("libQt6Widgets") && !widgets.hasExpired()) QThread::msleep(5);
        return seen;
    }

    filelock::Attempt lock_;
    std::unique_ptr<DBusInstanceBus> bus_;
    QStringList heard_;
};

// A second launch of each kind reaches the running instance with what the application's own
// second launch sends, having loaded no more than Qt Core and D-Bus.
TEST_F(PlayedInstance, ASecondLaunchHandsOverWithoutLoadingTheInterface) {
    holdTheLock();
    serve();
    const QString folder = home_.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile document(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("A note.\n");
    document.close();
    const QString callback = QStringLiteral("zetoreader://auth-callback?state=s1&code=c");
    struct Case {
        QStringList arguments;
        QString heard;
        bool saysAlreadyRunning;
    };
    const Case cases[] = {
        {{}, QStringLiteral("notice"), true},
        // Relative to where the second launch was started.
        {{QStringLiteral("notes.txt"), QStringLiteral("other.txt")},
         QUrl::fromLocalFile(document.fileName()).toString(QUrl::FullyEncoded),
         false},
        {{callback}, callback, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        heard_.clear();
        QProcess second;
        second.setProcessEnvironment(env_);
        second.setWorkingDirectory(folder);
        second.start(executable(), c.arguments);
        ASSERT_TRUE(second.waitForStarted(10000));
        const QSet<QByteArray> libraries = librariesWhileAsking(second.processId());
        EXPECT_TRUE(libraries.contains("libQt6DBus"));
        EXPECT_FALSE(libraries.contains("libQt6Gui"));
        EXPECT_FALSE(libraries.contains("libQt6Widgets"));
        // With this test's events, which the played instance answers on.
        ASSERT_TRUE(test::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
        const QByteArray errors = second.readAllStandardError();
        EXPECT_EQ(second.exitCode(), 0) << errors.constData();
        EXPECT_EQ(errors.contains("ZetoReader is already running."), c.saysAlreadyRunning);
        ASSERT_TRUE(test::waitUntil([&] { return !heard_.isEmpty(); }, 5000));
        EXPECT_EQ(heard_, QStringList{c.heard});
    }
}

// An instance that holds the lock but never takes its name on the bus (one stuck in its start):
// the second launch asks again for a while, then gives up with an error, and hands nothing over.
TEST_F(PlayedInstance, AnInstanceThatNeverAnswersIsGivenUpInBoundedTime) {
    holdTheLock();
    const QString document = home_.filePath(QStringLiteral("notes.txt"));
    QFile(document).open(QIODevice::WriteOnly);
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(executable(), {document});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(test::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 20000))
        << "the second launch still waits";
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_FALSE(second.readAllStandardError().contains("already running"));
}

// Switches are the application's to read, whatever runs: the hand-over reads none of them.
TEST_F(PlayedInstance, ALaunchWithASwitchIsTheApplications) {
    holdTheLock();
    serve();
    QProcess second;
    second.setProcessEnvironment(env_);
    second.start(executable(), {QStringLiteral("--dump-l10n-keys")});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(test::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("ZetoReader is already running"));
    EXPECT_TRUE(heard_.isEmpty());
}

// The launcher looks for the lock, in C alone, where the application takes it.
TEST(LaunchChoice, TheLauncherLooksForTheLockWhereTheApplicationTakesIt) {
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        if (hadData)
            qputenv("XDG_DATA_HOME", savedData);
        else
            qunsetenv("XDG_DATA_HOME");
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    const std::optional<QByteArray> dataHomes[] = {
        QFile::encodeName(home.filePath(QStringLiteral("data"))), QByteArray(), std::nullopt};
    for (const std::optional<QByteArray>& dataHome : dataHomes) {
        SCOPED_TRACE(dataHome ? dataHome->constData() : "(unset)");
        if (dataHome)
            qputenv("XDG_DATA_HOME", *dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        char path[PATH_MAX];
        ASSERT_TRUE(usualInstanceLockPath(path));
        EXPECT_EQ(QString::fromLocal8Bit(path), singleInstanceLockURL());
    }
    // Where Qt versions differ (a relative data home), and without a home, the launch is the
    // application's.
    char path[PATH_MAX];
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_FALSE(usualInstanceLockPath(path));
    qputenv("HOME", "");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(usualInstanceLockPath(path));
}

// The launcher sees the lock held by another open, never holds it past its look, and makes no
// lock file where there is none.
TEST(LaunchChoice, TheLauncherSeesTheLockHeldAndLetsItGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance.lock"));
    const QByteArray raw = QFile::encodeName(path);
    EXPECT_FALSE(filelock::heldElsewhere(raw.constData()));
    EXPECT_FALSE(QFileInfo::exists(path));
    filelock::Attempt held = filelock::lockExclusive(path);
    ASSERT_GE(held.descriptor, 0);
    const auto release = qScopeGuard([&] { filelock::release(held.descriptor); });
    EXPECT_TRUE(filelock::heldElsewhere(raw.constData()));
    filelock::release(std::exchange(held.descriptor, -1));
    EXPECT_FALSE(filelock::heldElsewhere(raw.constData()));
    EXPECT_TRUE(lockableByAnotherOpen(path));
}

}  // namespace
