#include "player/StatusIcon.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "foundation/ApplicationResources.h"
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

namespace {

// Trays here draw a template picture as it is, black, and many panels are dark: a light rim of
// `width` pixels keeps the glyph readable on either.
QImage withLightRim(const QImage& glyph, int width) {
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage rim(source.size(), QImage::Format_ARGB32_Premultiplied);
    rim.fill(Qt::transparent);
    {
        QPainter painter(&rim);
        for (int dy = -width; dy <= width; ++dy)
            for (int dx = -width; dx <= width; ++dx)
                if (dx * dx + dy * dy <= width * width)
                    painter.drawImage(dx, dy, source);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(rim.rect(), QColor(255, 255, 255, 230));
    }
    QPainter(&rim).drawImage(0, 0, source);
    return rim;
}

}  // namespace

std::optional<QString> trayImagesDirectory() {
    return applicationResourceDirectory(QStringLiteral("MenuBar"));
}

std::optional<QIcon> StatusIcons::image(StatusIcon icon) {
    static QHash<StatusIcon, std::optional<QIcon>> cache;
    if (const auto it = cache.constFind(icon); it != cache.constEnd())
        return *it;
    const std::optional<QIcon> image = loadImage(icon);
    cache.insert(icon, image);
    return image;
}

std::optional<QIcon> StatusIcons::loadImage(StatusIcon icon) {
    const std::optional<QString> folder = trayImagesDirectory();
    if (!folder) {
        qCCritical(log::app(), "StatusIcon: missing the MenuBar folder of the resources");
        return std::nullopt;
    }
    QIcon image;
    // Both pictures stand for the same 18 pt: the second one has twice the pixels.
    for (const auto& [suffix, pixels] : {std::pair{"", 18}, std::pair{"@2x", 36}}) {
        const QString name =
            QStringLiteral("status-") + rawValue(icon) + QLatin1String(suffix) + ".png";
        const QImage picture = QImageReader(*folder + QLatin1Char('/') + name).read();
        if (picture.isNull()) {
            qCCritical(log::app(), "StatusIcon: missing %s", qUtf8Printable(name));
            return std::nullopt;
        }
        image.addPixmap(QPixmap::fromImage(withLightRim(
            picture.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            pixels / 18)));
    }
    // A template picture: a tray that tints masks draws it in the panel's own text colour.
    image.setIsMask(true);
    return image;
}

}  // namespace zeto
