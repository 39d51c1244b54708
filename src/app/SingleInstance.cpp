#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "BuildSettings.h"
#include "platform/log/Log.h"
#include "platform/paths/AppPaths.h"

namespace zeto {
namespace {
int lockDescriptor = -1;
}

QString singleInstanceLockURL() {
    return paths::applicationSupportFolder() + QStringLiteral("/instance.lock");
}

bool acquireSingleInstanceLock(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        qCCritical(log::app(), "Single-instance: cannot open lock file (errno %d); allowing launch.",
                   errno);
        return true;
    }
    // O_CLOEXEC already keeps it from children; set it again in case the flag was not honoured.
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        qCInfo(log::app(), "Single-instance: lock held by another process; this instance will exit.");
        return false;
    }
    lockDescriptor = fd;
    return true;
}

int singleInstanceLockDescriptor() { return lockDescriptor; }

void releaseSingleInstanceLock() {
    if (lockDescriptor >= 0) ::close(lockDescriptor);
    lockDescriptor = -1;
}

const QString& activateExistingNotificationName() {
    static const QString name =
        QString::fromUtf8(build::bundleIdentifier) + QStringLiteral(".activateExisting");
    return name;
}

void relaunchApplication() {
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable()) return;
    // The path travels as "$1", never inside the script text.
    const QString script = QStringLiteral("for _ in $(seq 50); do kill -0 ") +
                           QString::number(QCoreApplication::applicationPid()) +
                           QStringLiteral(" 2>/dev/null || break; sleep 0.2; done; exec \"$1\"");
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    shell.setArguments({QStringLiteral("-c"), script, QStringLiteral("--"), executable});
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    if (!shell.startDetached()) {
        qCCritical(log::app(), "Relaunch failed: %s", qUtf8Printable(shell.errorString()));
        return;
    }
    QCoreApplication::quit();
}

}  // namespace zeto
