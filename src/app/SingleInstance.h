#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zeto {

class InstanceBus;

// "<application support>/instance.lock"; the folder is created when missing.
QString singleInstanceLockURL();

// True when this process may go on as the running instance: it took the lock, or the lock file
// cannot be opened. False when another process holds it. The lock lasts until the process ends.
bool acquireSingleInstanceLock(const QString& path);

// The descriptor held by a successful acquisition, or -1.
int singleInstanceLockDescriptor();
// Closes the held descriptor (self-tests only; the application never lets go of it).
void releaseSingleInstanceLock();

// The name of the notice a second launch sends: the application's identifier + ".activateExisting".
const QString& activateExistingNotificationName();

// A second launch's errand, once the lock is held elsewhere: the sign-in address of `arguments`,
// else the first of `documents`, else the plain notice (the reopen), handed to the running
// instance. The launch's exit status: 1 when an address was not taken.
int handOverToRunningInstance(InstanceBus& bus, const QStringList& arguments,
                              const QList<QUrl>& documents);

// Starts a detached shell that waits for this process to end and starts the application again,
// then quits. Does nothing when there is no executable to start.
void relaunchApplication();

}  // namespace zeto
