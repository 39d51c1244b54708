#pragma once
#include <QList>
#include <QRectF>
#include <functional>
#include <optional>

#include "highlight/HighlightPolicy.h"
#include "speech/TextRange.h"

class QPainter;
class QTextDocument;

namespace zeto {

// The reading text's box drawing: a rounded box behind each line piece of the sentence being read
// and of the spoken word, under the glyphs. Geometry comes from the document's own layout, one
// or more boxes per line piece (several where a range crosses a change of direction); the
// horizontal extent from the glyphs' positions, the vertical one from the fonts and the glyphs'
// ink, so vowel points stay inside.
class HighlightLayoutManager {
public:
    enum class BoxKind { word, sentence };

    std::optional<HighlightPolicy::Palette> palette;
    std::optional<TextRange> wordRange;
    std::optional<TextRange> sentenceRange;

    // Boxes of a character range in document coordinates; none for an empty range or one that
    // ends past the text. Both kinds get the same geometry.
    static QList<QRectF> boxRects(const TextRange& range, QTextDocument& document,
                                  const QString& text, BoxKind kind);
    using Boxes = std::function<QList<QRectF>(const TextRange&, BoxKind)>;
    // Fills the sentence boxes, then the word boxes (document coordinates; the painter is
    // already translated to them).
    void drawBackground(QPainter& painter, const Boxes& boxes) const;

    static qreal cornerRadius(const QRectF& box);
};

}  // namespace zeto
