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
    if (from >= to)
        return std::nullopt;
    return TextRange{from, to - from};
}

struct Extent {
    qreal top = std::numeric_limits<qreal>::max();
    qreal bottom = std::numeric_limits<qreal>::lowest();
    qreal pointSize = 0;
};

}  // namespace

qreal HighlightLayoutManager::cornerRadius(const QRectF& box) {
    return std::min({qreal(6), box.width() / 2, box.height() / 2});
}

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
        const QPointF origin = lines->position().isNull() ? blockRect.topLeft() : lines->position();
        for (int l = 0; l < lines->lineCount(); ++l) {
            const QTextLine line = lines->lineAt(l);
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
            qreal spacing = 0;
            for (const QGlyphRun& run : runs) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
                qreal left = std::numeric_limits<qreal>::max();
                qreal right = std::numeric_limits<qreal>::lowest();
                for (int g = 0; g < glyphs.size(); ++g) {
                    const qreal baseline = positions[g].y();
                    e.pointSize = std::max(e.pointSize, font.pixelSize());
                    e.top = std::min(e.top, baseline - font.ascent());
                    e.bottom = std::max(e.bottom, baseline + font.descent());
                    const QRectF ink = font.boundingRect(glyphs[g]);
                    if (!ink.isEmpty()) {
                        e.top = std::min(e.top, baseline + ink.top());
                        e.bottom = std::max(e.bottom, baseline + ink.bottom());
                    }
                    const qreal x = positions[g].x();
                    const qreal advance = g < advances.size() ? advances[g].x() : 0;
                    left = std::min(left, x);
                    right = std::max(right, x + advance);
                }
                if (left < right)
                    spans.append({left, right});
                if (!glyphs.isEmpty() && glyphs.size() > 1)
                    spacing = std::max(spacing,
                                       positions[1].x() - positions[0].x() - advances.value(0).x());
            }
            qreal top, bottom, p;
            const qreal lineTop = origin.y() + line.y();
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
            const qreal pad = std::min(std::max(0.14 * p, 2.0), 6.0);
            // Runs that touch (apart from letter spacing) are one piece; a change of direction that
            // puts other text between them keeps them apart.
            std::sort(spans.begin(), spans.end());
            QList<std::pair<qreal, qreal>> merged;
            for (const auto& s : spans) {
                if (!merged.isEmpty() && s.first <= merged.last().second + std::abs(spacing) + 0.5)
                    merged.last().second = std::max(merged.last().second, s.second);
                else
                    merged.append(s);
            }
            for (const auto& [left, right] : merged)
                out.append(
                    QRectF(origin.x() + left - pad, top, right - left + 2 * pad, bottom - top));
        }
    }
    return out;
}

void HighlightLayoutManager::drawBackground(QPainter& painter, QTextDocument& document,
                                            const QString& text) const {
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
        path.setFillRule(Qt::WindingFill);
        painter.fillPath(path, color);
    };
    if (sentenceRange)
        fill(boxRects(*sentenceRange, document, text, BoxKind::sentence), palette->sentence);
    if (wordRange)
        fill(boxRects(*wordRange, document, text, BoxKind::word), palette->word);
    painter.restore();
}

}  // namespace zeto
