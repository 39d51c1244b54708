#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "BuildSettings.h"
#include "app/LaunchMode.h"
#include "app/RawPaths.h"
#include "platform/filelock/FileLock.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/log/Log.h"
#include "platform/paths/AppPaths.h"
#include "platform/process/ApplicationTermination.h"

namespace zeto {
namespace {
int lockDescriptor = -1;

// Where the lock goes when its own folder cannot take it (a read-only home, a data folder of
// another owner): the user's private runtime folder, which every process of the user shares,
// under a name of its own for each lock path.
QString runtimeLockPath(const QString& path) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return {};
    const QString folder = runtime + QStringLiteral("/ZetoReader");
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray digest =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QStringLiteral("/instance-") + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

}  // namespace

QString singleInstanceLockURL() {
    return paths::applicationSupportFolder() + QStringLiteral("/instance.lock");
}

bool acquireSingleInstanceLock(const QString& path) {
    filelock::Attempt attempt = filelock::lockExclusive(path);
    if (attempt.openError != 0) {
        const QString fallback = runtimeLockPath(path);
        if (!fallback.isEmpty()) {
            const filelock::Attempt second = filelock::lockExclusive(fallback);
            if (second.openError == 0) {
                qCWarning(log::app(),
                          "Single-instance: cannot open lock file (errno %d); using the runtime "
                          "folder's.",
                          attempt.openError);
                attempt = second;
            }
        }
    }
    if (attempt.openError != 0) {
        qCCritical(log::app(),
                   "Single-instance: cannot open lock file (errno %d); allowing launch.",
                   attempt.openError);
        return true;
    }
    if (attempt.heldElsewhere) {
        qCInfo(log::app(),
               "Single-instance: lock held by another process; this instance will exit.");
        return false;
    }
    lockDescriptor = attempt.descriptor;
    return true;
}

int singleInstanceLockDescriptor() {
    return lockDescriptor;
}

void releaseSingleInstanceLock() {
    filelock::release(lockDescriptor);
    lockDescriptor = -1;
}

const QString& activateExistingNotificationName() {
    static const QString name =
        QString::fromUtf8(build::bundleIdentifier) + QStringLiteral(".activateExisting");
    return name;
}

int handOverToRunningInstance(InstanceBus& bus, const QStringList& arguments,
                              const QList<QUrl>& documents) {
    // A browser handing back a sign-in: the running instance takes it, nothing comes forward.
    if (const std::optional<QString> url = launchURLArgument(arguments))
        return bus.postURL(*url) ? 0 : 1;
    // A document to read: the running instance opens it, and its opening toast stands in for the
    // "already running" one.
    if (!documents.isEmpty())
        return bus.postURL(handOverAddress(documents.first())) ? 0 : 1;
    bus.post();
    std::fputs("ZetoReader is already running.\n", stderr);
    return 0;
}

void relaunchApplication() {
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable())
        return;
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
    terminateApplication();
}

}  // namespace zeto
