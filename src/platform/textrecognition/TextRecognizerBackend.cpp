#include "platform/textrecognition/TextRecognizerBackend.h"

namespace zeto {

std::optional<QRectF> TextCandidate::boundingBox(qsizetype location, qsizetype length) const {
    std::optional<QRectF> box;
    for (const Piece& p : pieces) {
        const qsizetype overlap =
            std::min(p.location + p.length, location + length) - std::max(p.location, location);
        if (overlap <= 0)
            continue;
        box = box ? box->united(p.box) : p.box;
    }
    return box;
}

}  // namespace zeto
