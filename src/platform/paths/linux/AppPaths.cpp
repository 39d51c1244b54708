#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <sys/stat.h>

namespace zeto::paths {
namespace {

QMutex mutex;
QString supportRoot;  // guarded by mutex

QTemporaryDir& privateTemp() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zetoreader-XXXXXX"));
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

void setApplicationSupportRoot(const QString& root) {
    QMutexLocker lock(&mutex);
    supportRoot = root;
}

QString makePrivateFolder(const QString& prefix) {
    QByteArray pattern = (temporaryFolder() + prefix + QStringLiteral("-XXXXXX")).toLocal8Bit();
    if (!::mkdtemp(pattern.data()))
        return {};
    return QString::fromLocal8Bit(pattern);
}

}  // namespace zeto::paths
