#include "support/PrivateSoundServer.h"

#include <QFile>

#include <csignal>

#include "support/TestEnvironment.h"

namespace zeto::test {

PrivateSoundServer::PrivateSoundServer() {
    bringUp();
}

void PrivateSoundServer::bringUp() {
    const QString dir = folder_.path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        environment.insert(name, dir);
    // Off the session bus, where the desktop's own server holds the PulseAudio name.
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start("pulseaudio", {"--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                                 "--disallow-exit", "--no-cpu-limit", "-n",
                                 "--load=module-native-protocol-unix socket=" + dir +
                                     "/native auth-anonymous=1 auth-cookie-enabled=0",
                                 "--load=module-null-sink sink_name=private rate=24000 channels=1",
                                 "--log-level=error"});
}

PrivateSoundServer::~PrivateSoundServer() {
    takeAway();
    if (!inUse_)
        return;
    if (savedVariable_.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", savedVariable_);
}

bool PrivateSoundServer::waitUntilUp(int timeoutMs) {
    const QString socket = folder_.path() + "/native";
    return waitUntil([&] { return server_.state() == QProcess::Running && QFile::exists(socket); },
                     timeoutMs);
}

void PrivateSoundServer::use() {
    if (!inUse_)
        savedVariable_ = qgetenv("PULSE_SERVER");
    inUse_ = true;
    qputenv("PULSE_SERVER", "unix:" + (folder_.path() + "/native").toLocal8Bit());
}

bool PrivateSoundServer::bringBack(int timeoutMs) {
    takeAway();
    QFile::remove(folder_.path() + "/native");
    bringUp();
    return waitUntilUp(timeoutMs);
}

QString PrivateSoundServer::address() const {
    return "unix:" + folder_.path() + "/native";
}

void PrivateSoundServer::takeAway() {
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(5000);
}

bool PrivateSoundServer::freeze(int timeoutMs) {
    const qint64 pid = server_.processId();
    if (pid <= 0 || ::kill(pid_t(pid), SIGSTOP) != 0)
        return false;
    // The third field of the process's stat line is its state; "T" is stopped by a signal.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return waitUntil(
        [&] {
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            stat.close();
            const qsizetype name = line.lastIndexOf(')');
            return name >= 0 && line.mid(name + 2, 1) == "T";
        },
        timeoutMs);
}

}  // namespace zeto::test
