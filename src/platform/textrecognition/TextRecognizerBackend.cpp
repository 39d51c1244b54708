/*
 * Boxes a text range by uniting the boxes of its words, and flattens transparent images onto
 * white.
 */
#include "platform/textrecognition/TextRecognizerBackend.h"

#include <QPainter>

namespace zeto {

std::optional<QRectF> TextCandidate::boundingBox(qsizetype location, qsizetype length) const {
    std::optional<QRectF> box;
    for (const Piece& p : pieces) {
        // Piece 4+3 and range 6+2 give min(7, 8) - max(4, 6) = 1; ranges that merely adjoin give
        // 0.
        const qsizetype overlap =
            std::min(p.location + p.length, location + length) - std::max(p.location, location);
        if (overlap <= 0)
            continue;
        box = box ? box->united(p.box) : p.box;
    }
    return box;
}

QImage onWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image;
    QImage source = image;
    // At a ratio of 2 the painter would draw it at half size.
    source.setDevicePixelRatio(1.0);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, source);
    return flat;
}

}  // namespace zeto
