/*
 * Serves cover images from memory and makes absent ones on a pool of two threads. A miss returns a
 * null image at once and queues the work; the finished image is handed back through the
 * application's event loop, stored, and announced so that views can ask again. `making_` holds the
 * keys under way, so repeated paints of one card queue a single job. The cache and that set are
 * touched only on the main thread; workers get copies.
 */
#include "library/CoverCache.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "library/DocumentCovers.h"

namespace zeto {

namespace {

// The file date and pixel size belong to the key, so a replaced file or another scale is a miss
// and gets its own image. A missing date counts as -1.
QString keyOf(const CoverSource& source, QSize pixels) {
    return source.title + QChar(0x1f) + source.path.value_or(QString()) + QChar(0x1f) +
           QString::number(source.modified ? source.modified->toMSecsSinceEpoch() : -1) +
           QChar(0x1f) + QString::number(pixels.width()) + QLatin1Char('x') +
           QString::number(pixels.height());
}

QSize pixelsOf(QSizeF size, qreal scale) {
    return QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
}

}  // namespace

CoverCache::CoverCache(qsizetype byteBudget, QObject* parent)
    : QObject(parent), images_(byteBudget) {
    pool_.setMaxThreadCount(2);
    pool_.setObjectName(QStringLiteral("app.zetoreader.covers"));
}

CoverCache::~CoverCache() {
    // Jobs not yet started are dropped, then the running ones are awaited. A result still queued
    // for the main thread finds `self` null and is discarded.
    pool_.clear();
    pool_.waitForDone();
}

CoverCache& CoverCache::shared() {
    static CoverCache* cache = new CoverCache(kByteBudget, QCoreApplication::instance());
    return *cache;
}

QImage CoverCache::make(const CoverSource& source, QSizeF size, qreal scale) {
    const QSize pixels = pixelsOf(size, scale);
    if (pixels.isEmpty())
        return {};
    if (source.path) {
        QImage file;
        if (file.load(*source.path) && !file.isNull()) {
            // The picture covers the whole size and may exceed it on one side: 300 by 300 asked
            // for at 100 by 150 becomes 150 by 150.
            QImage fitted =
                file.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            fitted.setDevicePixelRatio(scale);
            return fitted;
        }
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    painter.scale(pixels.width() / coverSize.width(), pixels.height() / coverSize.height());
    drawCover(painter, source.title, int(coverSeed(source.title) % 6),
              coverIsRightToLeft(source.title));
    painter.end();
    image.setDevicePixelRatio(scale);
    return image;
}

QImage CoverCache::cover(const CoverSource& source, QSizeF size, qreal scale) {
    const QSize pixels = pixelsOf(size, scale);
    if (pixels.isEmpty())
        return {};
    const QString key = keyOf(source, pixels);
    if (const QImage* hit = images_.object(key))
        return *hit;
    if (making_.contains(key))
        return {};
    making_.insert(key);
    QPointer<CoverCache> self(this);
    pool_.start([self, source, size, scale, key] {
        const QImage image = make(source, size, scale);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, image] {
                if (!self)
                    return;
                // Removed for a null image too, otherwise this key could not be tried again.
                self->making_.remove(key);
                if (!image.isNull())
                    self->images_.insert(key, new QImage(image), image.sizeInBytes());
                emit self->coverReady();
            },
            Qt::QueuedConnection);
    });
    return {};
}

}  // namespace zeto
