#pragma once
#include <QList>
#include <QRectF>
#include <optional>

#include "reading/Word.h"

namespace zeto {

// The session's per-text highlight geometry: which boxed word a spoken range is, and the boxes
// of a sentence joined line by line.
class SessionHighlightLayout {
public:
    explicit SessionHighlightLayout(QList<Word> words);
    std::optional<int> wordIndex(const TextRange& range) const;
    std::optional<QRectF> wordRect(int index) const;
    QList<QRectF> sentenceRects(const TextRange& sentence) const;

private:
    QList<Word> words_;
};

}  // namespace zeto
