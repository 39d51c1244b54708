#pragma once
#include <QColor>
#include <QString>

namespace zeto {

// The colours of the on-screen highlight for one highlight colour and appearance.
struct HighlightPalette {
    QColor sentence;
    QColor word;
    QColor wordRing;
    QColor wordInk;
    bool operator==(const HighlightPalette&) const = default;
};

}  // namespace zeto
