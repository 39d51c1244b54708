#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

// The C library alone, for the launcher, which links nothing else.
namespace zeto::filelock {

// Whether another open of `path` holds a lock of lockExclusive's kind: a shared lock is tried and,
// when had, let go at once (/proc/locks, which would tell without locking, takes tens of
// milliseconds to read on some kernels). False when the file cannot be opened; nothing is
// created. A process asking for its own exclusive lock in the microseconds between is refused as
// if the lock were held: of two launches that close together, one hands over to the other.
inline bool heldElsewhere(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace zeto::filelock
