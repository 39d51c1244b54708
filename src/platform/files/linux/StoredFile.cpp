/*
 * Writes a file by filling a temporary one beside the target and renaming it over the target, and
 * reads a whole file up to a size limit. A write that fails before the rename leaves the old
 * target as it was. Both turn errno values into short phrases through storedFileError: a write
 * passes the phrase out by pointer, a read inside its result.
 */
#include "platform/files/StoredFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeto {

namespace {

// Absence gets its own outcome and no error text, so a caller can tell it from a file that is
// there but cannot be read.
StoredFileRead failed(int error) {
    StoredFileRead read;
    // A path through something that is no folder holds no file either.
    const bool missing = error == ENOENT || error == ENOTDIR;
    read.outcome = missing ? StoredFileRead::Outcome::missing : StoredFileRead::Outcome::unreadable;
    if (!missing)
        read.error = storedFileError(error);
    return read;
}

bool fail(QString* error, int code) {
    if (error)
        *error = storedFileError(code);
    // Set last, because building the text may change errno; callers can read the code after the
    // false return.
    errno = code;
    return false;
}

}  // namespace

QString storedFileError(int code) {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("the disk is full");
        case EACCES:
        case EPERM:
            return QStringLiteral("permission was denied");
        case EROFS:
            return QStringLiteral("the disk is read-only");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("a folder on its path is missing");
        case EIO:
            return QStringLiteral("the disk could not be read or written");
        case EISDIR:
            return QStringLiteral("it is a folder, not a file");
        default:
            return QStringLiteral("the system reported an error");
    }
}

bool writeStoredFile(const QString& path, const QByteArray& bytes, QString* error, mode_t mode) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    // mkostemp replaces the X's in place, so temporary holds the real name from here on.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, errno);
    // Usable only while fd is open. The code comes by value, so close and unlink cannot overwrite
    // the errno being reported.
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, code);
    };
    if (::fchmod(fd, mode) != 0)
        return abandon(errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        // A short write that makes no progress is a full disk that reports no error.
        if (n == 0)
            return abandon(ENOSPC);
        data += n;
        left -= n;
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0) {
        // Linux frees the descriptor even when close fails, so abandon, which closes it again,
        // must not be used here.
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, code);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, code);
    }
    return true;
}

StoredFileRead readStoredFile(const QString& path, qint64 maxBytes) {
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the type check below
    // then refuses it.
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
    // A file of exactly maxBytes is accepted.
    if (info.st_size > maxBytes) {
        ::close(fd);
        read.outcome = StoredFileRead::Outcome::tooLarge;
        return read;
    }
    // Only a hint: the loop reads to the end of the file whatever size was measured.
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
