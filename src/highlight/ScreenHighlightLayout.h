#pragma once
#include <QList>
#include <QRectF>
#include <optional>

#include "reading/Word.h"
#include "reading/WordBoxLayout.h"

namespace zeto {

// A read's boxed words grouped into lines once, so every word on a line is boxed with the line's
// full height and the highlight keeps a steady band while it moves along the line. Global
// coordinates (origin bottom left of the primary screen, y up).
class ScreenHighlightLayout final : public WordBoxLayout {
public:
    struct Line {
        // Half-open range of word indices.
        int firstWord = 0;
        int endWord = 0;
        // The line's vertical band; both 0 for a trailing word without geometry.
        qreal minY = 0;
        qreal maxY = 0;
        bool operator==(const Line&) const = default;
    };

    explicit ScreenHighlightLayout(QList<Word> words);

    const QList<Word>& words() const { return words_; }
    const QList<Line>& lines() const { return lines_; }
    const QList<int>& lineOfWord() const { return lineOfWord_; }

    // The word to highlight for a spoken range; none without words.
    std::optional<int> wordIndex(const TextRange& range) const override;
    // The word's box with its line's band; none for an unknown index or a word without a box.
    std::optional<QRectF> wordRect(int index) const override;
    // One rectangle per line the sentence touches, in reading order; none beyond 8 lines.
    QList<QRectF> sentenceRects(const TextRange& sentence) const override;

    // The session's maker of this layout.
    static WordBoxLayoutMaker maker();

private:
    QList<Word> words_;
    QList<Line> lines_;
    QList<int> lineOfWord_;
};

}  // namespace zeto
