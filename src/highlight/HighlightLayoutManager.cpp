/*
 * Turns a character range into rounded boxes behind laid-out glyphs and paints them. boxRects()
 * walks the blocks the range touches, clips it to each line, trims white space, and measures the
 * remaining glyphs for height and horizontal spans. Spans become one box unless other glyphs of
 * the line lie between them. drawBackground() gets its boxes through a callback and does no
 * measuring itself.
 */
#include "highlight/HighlightLayoutManager.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace zeto {
namespace {

bool isSpace(QChar c) {
    return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Trims white space and line breaks off both ends; a surrogate unit stops the trimming.
std::optional<TextRange> trimmed(const QString& text, int from, int to) {
    while (from < to && !text[from].isSurrogate() && isSpace(text[from])) ++from;
    while (to > from && !text[to - 1].isSurrogate() && isSpace(text[to - 1])) --to;
    // A piece of nothing but white space yields no range, so a blank line gets no box.
    if (from >= to)
        return std::nullopt;
    return TextRange{from, to - from};
}

// Where a run's glyphs lie across the line, one span per glyph (advance without spacing).
QList<std::pair<qreal, qreal>> glyphSpans(const QGlyphRun& run) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
    QList<std::pair<qreal, qreal>> out;
    for (int g = 0; g < glyphs.size(); ++g) {
        // A glyph with no positive advance, as combining marks often have, gives no span. One at
        // 10 with advance 7 gives 10 to 17.
        const qreal advance = g < advances.size() ? advances[g].x() : 0;
        if (advance > 0)
            out.append({positions[g].x(), positions[g].x() + advance});
    }
    return out;
}

// The limits start inverted, so the first glyph measured replaces both, and an untouched extent
// can be told by its top lying below its bottom.
struct Extent {
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    qreal pointSize = 0;
};

}  // namespace

// Half of each side caps the radius so that corners cannot overlap: a 40 by 8 box gets 4, a 40 by
// 20 box gets 6.
qreal HighlightLayoutManager::cornerRadius(const QRectF& box) {
    return std::min({qreal(6), box.width() / 2, box.height() / 2});
}

// Document positions are used directly as indexes into `text`, so both must hold the same
// characters at the same offsets.
QList<QRectF> HighlightLayoutManager::boxRects(const TextRange& range, QTextDocument& document,
                                               const QString& text, BoxKind) {
    const int length = int(text.size());
    if (range.length < 1 || range.location < 0 || range.end() > length)
        return {};
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QList<QRectF> out;
    for (QTextBlock block = document.findBlock(range.location);
         block.isValid() && block.position() < range.end(); block = block.next()) {
        // Lays the document out up to this block.
        const QRectF blockRect = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        // A null layout position falls back to the block rectangle's corner. Line and glyph
        // coordinates below are relative to this origin.
        const QPointF origin = lines->position().isNull() ? blockRect.topLeft() : lines->position();
        for (int l = 0; l < lines->lineCount(); ++l) {
            const QTextLine line = lines->lineAt(l);
            // Line offsets count from the block, the range from the document. In a block at 100, a
            // line starting at 20 with 30 characters covers 120 to 150, so a range from 140 to 170
            // keeps 140 to 150 here.
            const int lineStart = block.position() + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = std::max(lineStart, range.location);
            const int to = std::min(lineEnd, range.end());
            if (from >= to)
                continue;
            const std::optional<TextRange> piece = trimmed(text, from, to);
            if (!piece)
                continue;
            const QList<QGlyphRun> runs =
                line.glyphRuns(piece->location - block.position(), piece->length);
            // Vertical extent from the fonts and the glyphs' ink (marks above and below included).
            Extent e;
            QList<std::pair<qreal, qreal>> spans;
            for (const QGlyphRun& run : runs) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (int g = 0; g < glyphs.size(); ++g) {
                    const qreal baseline = positions[g].y();
                    // This holds the largest pixel size in the piece, which scales both paddings
                    // below.
                    e.pointSize = std::max(e.pointSize, font.pixelSize());
                    e.top = std::min(e.top, baseline - font.ascent());
                    e.bottom = std::max(e.bottom, baseline + font.descent());
                    const QRectF ink = font.boundingRect(glyphs[g]);
                    // Ink is measured from the baseline with y growing downwards, so a mark above
                    // the letters has a negative top and raises the box.
                    if (!ink.isEmpty()) {
                        e.top = std::min(e.top, baseline + ink.top());
                        e.bottom = std::max(e.bottom, baseline + ink.bottom());
                    }
                }
                spans += glyphSpans(run);
            }
            // The rest of the line: what lies between two pieces of the range keeps them apart
            // (a change of direction); anything else between them is only spacing.
            QList<std::pair<qreal, qreal>> others;
            const int pieceStart = piece->location - block.position();
            const int pieceEnd = piece->end() - block.position();
            const int textStart = line.textStart(), textEnd = textStart + line.textLength();
            if (pieceStart > textStart)
                for (const QGlyphRun& run : line.glyphRuns(textStart, pieceStart - textStart))
                    others += glyphSpans(run);
            if (textEnd > pieceEnd)
                for (const QGlyphRun& run : line.glyphRuns(pieceEnd, textEnd - pieceEnd))
                    others += glyphSpans(run);
            qreal top, bottom, p;
            const qreal lineTop = origin.y() + line.y();
            // When the glyphs give no height, the line's height and a size of 12 are used. Boxes
            // still come only from spans, so a piece without spans adds none.
            if (!(e.top < e.bottom)) {
                top = lineTop;
                bottom = lineTop + line.height();
                p = 12;
            } else {
                const qreal pad = std::max(0.06 * e.pointSize, 1.0);
                top = origin.y() + e.top - pad;
                bottom = origin.y() + e.bottom + pad;
                p = e.pointSize;
            }
            // The side padding stays between 2 and 6: size 10 gives 2, size 20 gives 2.8, size 50
            // gives 6.
            const qreal pad = std::min(std::max(0.14 * p, 2.0), 6.0);
            // Each span is compared only with the last merged one, so they must run from left to
            // right.
            std::sort(spans.begin(), spans.end());
            QList<std::pair<qreal, qreal>> merged;
            for (const auto& span : spans) {
                const bool apart =
                    !merged.isEmpty() &&
                    std::any_of(others.begin(), others.end(), [&](const auto& other) {
                        // For spans 0 to 10 and 30 to 40, another glyph from 15 to 25 has its
                        // middle at 20, so two boxes result; without it, one box covers 0 to 40.
                        // Testing the middle lets neighbouring glyphs overlap slightly at the
                        // edges.
                        const qreal middle = (other.first + other.second) / 2;
                        return middle >= merged.last().second && middle <= span.first;
                    });
                // A span can end before the one it overlaps, so the larger right edge is kept.
                if (!merged.isEmpty() && !apart)
                    merged.last().second = std::max(merged.last().second, span.second);
                else
                    merged.append(span);
            }
            for (const auto& [left, right] : merged)
                out.append(
                    QRectF(origin.x() + left - pad, top, right - left + 2 * pad, bottom - top));
        }
    }
    return out;
}

void HighlightLayoutManager::drawBackground(QPainter& painter, const Boxes& boxes) const {
    if (!palette)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto fill = [&](const QList<QRectF>& boxes, const QColor& color) {
        QPainterPath path;
        for (const QRectF& box : boxes) {
            const qreal r = cornerRadius(box);
            path.addRoundedRect(box, r, r);
        }
        // All boxes share one path, so where they overlap a translucent colour is laid down once.
        // The odd-even rule would leave holes there.
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, color);
    };
    // The word fill is blended over the sentence fill, and the palette's word alpha is chosen for
    // that order.
    if (sentenceRange)
        fill(boxes(*sentenceRange, BoxKind::sentence), palette->sentence);
    if (wordRange)
        fill(boxes(*wordRange, BoxKind::word), palette->word);
    painter.restore();
}

}  // namespace zeto
