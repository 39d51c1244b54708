#pragma once
#include <QList>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

#include "reading/Word.h"

namespace zeto {

// What the reading session asks of the screen layout of a read's boxed words (built one layer up,
// installed by the coordinator): which word a spoken range is, its box, and a sentence's boxes.
// Rectangles are global coordinates.
class WordBoxLayout {
public:
    virtual ~WordBoxLayout() = default;
    virtual std::optional<int> wordIndex(const TextRange& range) const = 0;
    virtual std::optional<QRectF> wordRect(int index) const = 0;
    virtual QList<QRectF> sentenceRects(const TextRange& sentence) const = 0;
};

// Builds the layout of a word list once; the session keeps it while the words stay.
using WordBoxLayoutMaker = std::function<std::shared_ptr<const WordBoxLayout>(const QList<Word>&)>;

}  // namespace zeto
