/*
 * Pixel boxes become fractions of the image, with y turned to count from the bottom, and are then
 * scaled into the capture's rectangle.
 */
#include "recognition/WordBoxMapping.h"

namespace zeto {

QRectF mapNormalizedBox(const QRectF& n, const QRectF& rect) {
    return QRectF(rect.x() + n.x() * rect.width(), rect.y() + n.y() * rect.height(),
                  n.width() * rect.width(), n.height() * rect.height());
}

QRectF mapPixelBox(const QRectF& p, double width, double height, const QRectF& rect) {
    // The negated test turns away NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0))
        return QRectF();
    // In an image 800 high, a box at y 100 with height 40 gets y = 1 - 140/800 = 0.825, its lower
    // edge.
    const QRectF normalized(p.x() / width, 1.0 - (p.y() + p.height()) / height, p.width() / width,
                            p.height() / height);
    return mapNormalizedBox(normalized, rect);
}

}  // namespace zeto
