#pragma once
#include <QColor>
#include <optional>

namespace zeto {

// The four colours one highlight is drawn with, made by the highlight policy (one layer up, which
// names it HighlightPolicy::Palette). Kept here because the reading session caches and passes it.
// `sentence`, `word` and `wordRing` are the base colour with their own alpha; `wordInk` is black or
// white.
struct HighlightPalette {
    QColor sentence;
    QColor word;
    // The spoken word's text colour: on a page only.
    std::optional<QColor> wordInk;
    // The word box's outline: on the screen only.
    std::optional<QColor> wordRing;
    bool operator==(const HighlightPalette&) const = default;
};

}  // namespace zeto
