#pragma once
#include <QRectF>
#include <QString>

#include "speech/TextRange.h"

// A word of a text with its UTF-16 range and its box in global coordinates (an empty box: none).
// Kept here rather than with recognition because selection reads, lower in the layering, make them.
namespace zeto {

struct Word {
    QString text;
    TextRange range;
    QRectF bounds;
    bool hasBox() const { return bounds.width() > 0 && bounds.height() > 0; }
    bool operator==(const Word&) const = default;
};

}  // namespace zeto
