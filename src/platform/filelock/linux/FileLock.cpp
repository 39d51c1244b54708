/*
 * Takes flock locks, which belong to one open of a file, so closing the descriptor is what lets
 * the lock go.
 */
#include "platform/filelock/FileLock.h"

#include <QFile>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zeto::filelock {

Attempt lockExclusive(const QString& path) {
    Attempt attempt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        attempt.openError = errno;
        return attempt;
    }
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        attempt.heldElsewhere = true;
        return attempt;
    }
    attempt.descriptor = fd;
    return attempt;
}

void release(int descriptor) {
    // An Attempt that got no lock keeps its descriptor at -1, which can be passed here without
    // effect.
    if (descriptor >= 0)
        ::close(descriptor);
}

}  // namespace zeto::filelock
