/*
 * Takes the single-instance lock on a temporary file, tries to lock the same file through a second
 * descriptor, releases it and tries again. The three steps must run in this order, since each
 * relies on the lock state left by the one before.
 */
#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/SingleInstance.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/paths/AppPaths.h"

namespace zeto {
namespace {

// A separate open of the file: its own open-file description, so its flock conflicts like another
// process's would.
bool openAndTryLock(const QString& path, bool* opened) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    *opened = fd >= 0;
    // False also means that the file could not be opened, so callers must look at opened before
    // reading it as a refusal.
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once; without it the second attempt would wait for a lock
    // that this same thread holds.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

}  // namespace

bool runSingleInstanceLockSection() {
    printLine(QStringLiteral(u"\n── Single-instance lock (flock) ") + QString(23, QChar(0x2500)));
    // The process id keeps two self-tests running at once from contending for one file.
    const QString path = paths::temporaryFolder() + QStringLiteral("zetoreader-instance-") +
                         QString::number(QCoreApplication::applicationPid()) +
                         QStringLiteral(".lock");

    const bool first = acquireSingleInstanceLock(path);
    bool opened = false;
    const bool secondLocked = openAndTryLock(path, &opened);
    const bool second = opened && !secondLocked;
    releaseSingleInstanceLock();
    const bool thirdLocked = openAndTryLock(path, &opened);
    const bool third = opened && thirdLocked;

    // Each text starts with the bracket that closes the verdict, giving "  [ok] first instance…".
    auto line = [](bool ok, const char* text) {
        printLine(QStringLiteral("  [") + (ok ? QStringLiteral("ok") : QStringLiteral("FAIL")) +
                  QString::fromUtf8(text));
    };
    line(first, "] first instance acquires the lock");
    line(second, "] a second instance is refused while it is held");
    line(third, "] lock is grantable again after the holder exits");

    releaseSingleInstanceLock();
    QFile::remove(path);
    return first && second && third;
}

}  // namespace zeto
