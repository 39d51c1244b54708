#pragma once
#include <QRectF>
#include <QString>

// A word of a text with its UTF-16 range and its box in global coordinates (an empty box: none).
// Kept here rather than with recognition because selection reads, lower in the layering, make them.
namespace zeto {

struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    qsizetype end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

struct Word {
    QString text;
    TextRange range;
    QRectF bounds;
    bool hasBox() const { return bounds.width() > 0 && bounds.height() > 0; }
    bool operator==(const Word&) const = default;
};

}  // namespace zeto
