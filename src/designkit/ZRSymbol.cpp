/*
 * Draws named SVG icons from the Qt resources in a given colour, through two static caches: one
 * parsed renderer per name, and one tinted image per name, size, pixel ratio and colour. A paint
 * finds the renderer, works out the resolution it needs, fetches or rasterizes the tinted image
 * and draws it into the rectangle. Neither cache has a lock, so renderer lookups and paints must
 * stay on one thread.
 */
#include "designkit/ZRSymbol.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

#include "platform/log/Log.h"

namespace zeto::zrsymbol {
namespace {
QString pathOf(const QString& name) {
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    static QSet<QString> reported;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->get();
    // A missing icon gets no cache entry, so the resource is looked up again at each call;
    // `reported` keeps the warning to one per name.
    if (!QFile::exists(pathOf(name))) {
        if (!reported.contains(name)) {
            reported.insert(name);
            qCWarning(log::app(), "symbol %s has no icon", qPrintable(name));
        }
        return nullptr;
    }
    auto made = std::make_shared<QSvgRenderer>(pathOf(name));
    cache.insert(name, made);
    return made.get();
}
struct TintKey {
    QString name;
    qreal width, height, dpr;
    QRgba64 color;
    bool operator==(const TintKey&) const = default;
};

// Covers the same fields as the equality above: a field left out of both would let two different
// tints share one image.
size_t qHash(const TintKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.width, key.height, key.dpr, quint64(key.color));
}

// A symbol is drawn at a few sizes and colours, again at every paint of its widget: each is
// rasterized once. A colour of another appearance is another key.
constexpr qsizetype kMostTints = 512;

QImage tinted(QSvgRenderer& svg, const QString& name, const QSizeF& size, qreal dpr,
              const QColor& color) {
    static QHash<TintKey, QImage> cache;
    const TintKey key{name, size.width(), size.height(), dpr, color.rgba64()};
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // A size of 16 × 16 at a ratio of 2 makes 32 × 32 pixels; with the ratio set on the image, the
    // painter below still works in the 16 × 16 units.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is stored and returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), size));
        // SourceIn keeps the alpha the icon left and replaces its colours, so only the icon's
        // shape and coverage matter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), size), color);
    }
    // A full cache is dropped whole; images still needed are rasterized again at their next paint.
    if (cache.size() >= kMostTints)
        cache.clear();
    cache.insert(key, image);
    return image;
}
}  // namespace

QStringList names() {
    QStringList all;
    for (const char* name : sym::kAll) all.append(QString::fromLatin1(name));
    return all;
}

bool exists(const QString& name) {
    return QFile::exists(pathOf(name));
}

void prepare(const QStringList& names) {
    for (const QString& name : names) renderer(name);
}

qreal sideForFont(int pixelSize) {
    // A 13 pixel font gives 14.95, so 15; sizes below 1 count as 1, so the side is at least 1.
    return std::round(std::max(pixelSize, 1) * 1.15);
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
    QSvgRenderer* svg = renderer(name);
    if (!svg || !svg->isValid() || rect.isEmpty())
        return;
    // The length of the matrix's first row is the horizontal scale even under rotation: a quarter
    // turn has m11 at 0 and m12 at 1, which still gives 1.
    const QTransform t = painter.combinedTransform();
    const qreal dpr =
        std::max<qreal>(1.0, (painter.device() ? painter.device()->devicePixelRatioF() : 1.0) *
                                 std::hypot(t.m11(), t.m12()));
    const QImage image = tinted(*svg, name, rect.size(), dpr, color);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, image);
    painter.restore();
}

}  // namespace zeto::zrsymbol
