#include "platform/files/StoredFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeto {

namespace {

StoredFileRead failed(int error) {
    StoredFileRead read;
    // A path through something that is no folder holds no file either.
    const bool missing = error == ENOENT || error == ENOTDIR;
    read.outcome = missing ? StoredFileRead::Outcome::missing : StoredFileRead::Outcome::unreadable;
    if (!missing)
        read.error = QString::fromLocal8Bit(std::strerror(error));
    return read;
}

}  // namespace

StoredFileRead readStoredFile(const QString& path, qint64 maxBytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failed(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    StoredFileRead read;
    if (info.st_size > maxBytes) {
        ::close(fd);
        read.outcome = StoredFileRead::Outcome::tooLarge;
        return read;
    }
    read.bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return failed(error);
        }
        if (n == 0)
            break;
        // A file that grew past the limit since it was measured is refused all the same.
        if (read.bytes.size() + n > maxBytes) {
            ::close(fd);
            StoredFileRead large;
            large.outcome = StoredFileRead::Outcome::tooLarge;
            return large;
        }
        read.bytes.append(buffer, n);
    }
    ::close(fd);
    read.outcome = StoredFileRead::Outcome::read;
    return read;
}

}  // namespace zeto
