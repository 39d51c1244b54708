#pragma once
#include <QString>

// Exclusive advisory locks on files, as one process holds them against another.
namespace zeto::filelock {

struct Attempt {
    int descriptor = -1;         // open and locked; the lock lasts until it is closed
    int openError = 0;           // errno when the file could not be opened
    bool heldElsewhere = false;  // opened, but another open of the file holds the lock
};

// Opens `path` (created 0644 when missing, close-on-exec, so started programs never inherit it)
// and tries an exclusive non-blocking lock. Each call is a separate open, so two calls in one
// process conflict exactly like two processes.
Attempt lockExclusive(const QString& path);

// Closes a descriptor from lockExclusive, which drops its lock.
void release(int descriptor);

}  // namespace zeto::filelock
