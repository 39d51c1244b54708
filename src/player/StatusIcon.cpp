#include "player/StatusIcon.h"

#include <QFile>
#include <QHash>

#include "platform/log/Log.h"

namespace zeto {

QString rawValue(StatusIcon icon) {
    switch (icon) {
        case StatusIcon::idle:
            return QStringLiteral("idle");
        case StatusIcon::preparing:
            return QStringLiteral("preparing");
        case StatusIcon::reading:
            return QStringLiteral("reading");
        case StatusIcon::paused:
            return QStringLiteral("paused");
    }
    return {};
}

std::optional<QIcon> StatusIcons::image(StatusIcon icon) {
    static QHash<StatusIcon, QIcon> cache;
    if (const auto it = cache.constFind(icon); it != cache.constEnd())
        return *it;
    const QString name = QStringLiteral("status-") + rawValue(icon) + QStringLiteral(".png");
    const QString base = QStringLiteral(":/menubar/status-") + rawValue(icon);
    if (!QFile::exists(base + QStringLiteral(".png"))) {
        qCInfo(log::app(), "StatusIcon: missing %s", qPrintable(name));
        return std::nullopt;
    }
    QIcon image;
    image.addFile(base + QStringLiteral(".png"), QSize(18, 18));
    if (QFile::exists(base + QStringLiteral("@2x.png")))
        image.addFile(base + QStringLiteral("@2x.png"), QSize(36, 36));
    // A mask: the tray draws it in the panel's own text colour.
    image.setIsMask(true);
    cache.insert(icon, image);
    return image;
}

}  // namespace zeto
