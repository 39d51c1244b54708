#pragma once
#include <QString>

namespace zeto {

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

// Starts a detached shell that waits for this process to end and starts the application again,
// then quits. Does nothing when there is no executable to start.
void relaunchApplication();

}  // namespace zeto
