/*
 * Converts between a local path and a file URL that carries this machine's name as its host.
 */
#include "platform/fileurl/FileURL.h"

#include <QSysInfo>

namespace zeto::fileurl {

std::optional<QUrl> filePathURL(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (host.isEmpty())
        return url;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return QUrl::fromLocalFile(url.path());
    return std::nullopt;
}

std::optional<QUrl> fileReferenceURL(const QString& path) {
    const QString host = QSysInfo::machineHostName();
    if (path.isEmpty() || host.isEmpty())
        return std::nullopt;
    QUrl url = QUrl::fromLocalFile(path);
    url.setHost(host);
    return url;
}

}  // namespace zeto::fileurl
