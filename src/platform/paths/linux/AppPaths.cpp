#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeto::paths {
namespace {

QMutex mutex;
QString supportRoot;  // guarded by mutex

constexpr char kLockName[] = ".lock";

// Holds a lock inside the folder for as long as this process lives, so that a later start can
// tell the folder of a run that was killed (unlocked) from that of one still running.
void lockForThisProcess(const QString& folder) {
    const QByteArray staged = QFile::encodeName(folder + QStringLiteral("/.lock-new"));
    const int fd =
        ::open(staged.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    // Locked before it gets the name others look for: no one can take it in between.
    if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return;
    }
    ::rename(staged.constData(),
             QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(kLockName)).constData());
    // Kept open (and locked) until the process ends, however it ends.
}

QTemporaryDir& privateTemp() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zetoreader-XXXXXX"));
    static const bool locked = dir.isValid() && (lockForThisProcess(dir.path()), true);
    Q_UNUSED(locked);
    return dir;
}

// The application's folder holds what the user read: readable by its owner only.
bool makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    ::chmod(QFile::encodeName(path).constData(), S_IRWXU);
    return true;
}

}  // namespace

QString temporaryFolder() {
    QTemporaryDir& dir = privateTemp();
    if (!dir.isValid())
        return QDir::tempPath() + QLatin1Char('/');
    // QTemporaryDir already creates the folder 0700.
    return dir.path() + QLatin1Char('/');
}

QString applicationSupportFolder() {
    QString root;
    {
        QMutexLocker lock(&mutex);
        root = supportRoot;
    }
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!root.isEmpty()) {
        const QString folder = root + QStringLiteral("/ZetoReader");
        if (makeFolder(folder))
            return folder;
    }
    // The per-user runtime folder is private and the same for every process of the user, so the
    // single-instance lock still works there; the process's own folder is the last resort.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && makeFolder(runtime + QStringLiteral("/ZetoReader")))
        return runtime + QStringLiteral("/ZetoReader");
    const QString fallback = temporaryFolder() + QStringLiteral("ZetoReader");
    makeFolder(fallback);
    return fallback;
}

QString unmadeApplicationSupportFolder() {
    QString root;
    {
        QMutexLocker lock(&mutex);
        root = supportRoot;
    }
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        return {};
    const QString folder = root + QStringLiteral("/ZetoReader");
    return QFileInfo(folder).isDir() ? QString() : folder;
}

void setApplicationSupportRoot(const QString& root) {
    QMutexLocker lock(&mutex);
    supportRoot = root;
}

int removeAbandonedTemporaryFolders() {
    int removed = 0;
    const QDir temp(QDir::tempPath());
    for (const QFileInfo& entry : temp.entryInfoList(
             {QStringLiteral("zetoreader-*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        if (entry.ownerId() != ::geteuid())
            continue;
        const QByteArray lock = QFile::encodeName(entry.absoluteFilePath() + QLatin1Char('/') +
                                                  QLatin1String(kLockName));
        const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // No lock: a folder of some other making, or one being made right now.
        if (fd < 0)
            continue;
        const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (abandoned && QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString makePrivateFolder(const QString& prefix) {
    QByteArray pattern = (temporaryFolder() + prefix + QStringLiteral("-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(pattern.data()))
        return {};
    return QString::fromLocal8Bit(pattern);
}

}  // namespace zeto::paths
