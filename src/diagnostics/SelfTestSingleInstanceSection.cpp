#include <QCoreApplication>
#include <QFile>

#include "app/SingleInstance.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "platform/filelock/FileLock.h"
#include "platform/paths/AppPaths.h"

namespace zeto {
namespace {

// A separate open of the file: its own open-file description, so its lock conflicts like another
// process's would. Any lock it takes is dropped again at once.
bool openAndTryLock(const QString& path, bool* opened) {
    const filelock::Attempt attempt = filelock::lockExclusive(path);
    *opened = attempt.openError == 0;
    filelock::release(attempt.descriptor);
    return attempt.descriptor >= 0;
}

}  // namespace

bool runSingleInstanceLockSection() {
    printLine(QStringLiteral(u"\n── Single-instance lock (flock) ") + QString(23, QChar(0x2500)));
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
