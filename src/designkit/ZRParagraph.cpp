/*
 * Breaks a text into lines with QTextLayout and measures or paints the result. Each measurement or
 * drawing builds its own layout and sends it through layOut, so nothing is kept between calls and
 * a repeated question costs a full layout. The methods height and draw share the wrap mode and the
 * line positions, which makes measured and painted heights agree.
 */
#include "designkit/ZRParagraph.h"

#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zeto {
namespace {

constexpr qreal kUnbounded = std::numeric_limits<int>::max() / 4;
// Room kept at a line's far end: a glyph's ink can reach a little past its advance.
constexpr qreal kOverhang = 1;

// The two lists run in parallel. A QTextLine refers into its QTextLayout, so a Laid must not be
// used after the layout it came from is gone.
struct Laid {
    QList<QTextLine> lines;
    QList<qreal> tops;
    qreal bottom = 0;
};

// Lines are stacked at least a line spacing apart, more where a fallback font stands taller.
Laid layOut(QTextLayout& layout, QTextOption option, const QFont& font, qreal width) {
    const qreal spacing = QFontMetricsF(font).lineSpacing();
    const qreal room = width < 0 ? kUnbounded : std::max<qreal>(width - kOverhang, 0);
    // Right to left, the spare pixel belongs at the left end: for width 100 the room is 99 and
    // lines start at x = 1.
    const qreal x = width >= 0 && option.textDirection() == Qt::RightToLeft ? width - room : 0;
    layout.setTextOption(option);
    Laid laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(room);
        line.setPosition(QPointF(x, laid.bottom));
        laid.lines.append(line);
        laid.tops.append(laid.bottom);
        laid.bottom += std::max(spacing, line.height());
    }
    layout.endLayout();
    return laid;
}

QTextOption wrapping(QTextOption::WrapMode mode, Qt::LayoutDirection direction) {
    QTextOption option;
    option.setWrapMode(mode);
    option.setTextDirection(direction);
    return option;
}

}  // namespace

// QTextLayout breaks lines at the line separator, not at a newline. The replacement is one
// character for one, so line offsets still index text_.
ZRParagraph::ZRParagraph(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                         Qt::Alignment alignment)
    : text_(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator)),
      font_(font),
      direction_(direction),
      alignment_(alignment & Qt::AlignHorizontal_Mask) {}

int ZRParagraph::height(qreal width, int maxLines) const {
    QTextLayout layout(text_, font_);
    const QTextOption option = wrapping(QTextOption::WrapAtWordBoundaryOrAnywhere, direction_);
    const Laid laid = layOut(layout, option, font_, width);
    if (laid.lines.isEmpty())
        return static_cast<int>(std::ceil(QFontMetricsF(font_).lineSpacing()));
    const qsizetype shown =
        maxLines > 0 ? std::min<qsizetype>(maxLines, laid.lines.size()) : laid.lines.size();
    // Where lines are cut off, the height ends at the top of the first hidden one. The 0.01 below
    // keeps rounding noise from adding a pixel: 40.004 gives 40, while 40.5 gives 41.
    const qreal bottom = shown < laid.lines.size() ? laid.tops[shown] : laid.bottom;
    return static_cast<int>(std::ceil(bottom - 0.01));
}

int ZRParagraph::lineCount(qreal width) const {
    QTextLayout layout(text_, font_);
    const QTextOption option = wrapping(QTextOption::WrapAtWordBoundaryOrAnywhere, direction_);
    return static_cast<int>(layOut(layout, option, font_, width).lines.size());
}

// The overhang added here is what layOut takes off again: a line of 57.3 gives 59, which leaves a
// room of 58, so a text does not wrap at its own natural width.
int ZRParagraph::widestLine(int wrapMode, qreal width) const {
    QTextLayout layout(text_, font_);
    const QTextOption option = wrapping(QTextOption::WrapMode(wrapMode), direction_);
    qreal widest = 0;
    for (const QTextLine& line : layOut(layout, option, font_, width).lines)
        widest = std::max(widest, line.naturalTextWidth());
    return static_cast<int>(std::ceil(widest + kOverhang));
}

int ZRParagraph::naturalWidth() const {
    return widestLine(QTextOption::NoWrap, -1);
}

int ZRParagraph::widestWord() const {
    // Laid out at no width, each word takes a line of its own.
    return widestLine(QTextOption::WordWrap, 0);
}

void ZRParagraph::draw(QPainter& painter, const QRectF& box, int maxLines) const {
    QTextLayout layout(text_, font_);
    QTextOption option = wrapping(QTextOption::WrapAtWordBoundaryOrAnywhere, direction_);
    // A text layout takes alignments literally: the leading edge of a right-to-left paragraph is
    // its right edge.
    option.setAlignment(QStyle::visualAlignment(direction_, alignment_));
    const Laid laid = layOut(layout, option, font_, box.width());
    const qsizetype shown =
        maxLines > 0 ? std::min<qsizetype>(maxLines, laid.lines.size()) : laid.lines.size();
    painter.save();
    painter.setFont(font_);
    for (qsizetype i = 0; i < shown; ++i) {
        if (i == shown - 1 && shown < laid.lines.size()) {
            // The elision gets everything from this line's start to the end of the text, since the
            // line alone fits and would get no "…".
            const QString rest = text_.mid(laid.lines[i].textStart());
            const QString elided =
                QFontMetricsF(font_).elidedText(rest, Qt::ElideRight, box.width() - kOverhang);
            const QRectF lineBox(box.left(), box.top() + laid.tops[i], box.width(),
                                 laid.lines[i].height());
            // The answer of visualAlignment is marked absolute, so drawText does not mirror it a
            // second time. Forcing the direction keeps the paragraph's own even when the remaining
            // text begins with letters of the other one.
            painter.setLayoutDirection(direction_);
            painter.drawText(lineBox,
                             int(QStyle::visualAlignment(direction_, alignment_)) | Qt::AlignTop |
                                 Qt::TextSingleLine |
                                 (direction_ == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                                : Qt::TextForceLeftToRight),
                             elided);
        } else {
            laid.lines[i].draw(&painter, box.topLeft());
        }
    }
    painter.restore();
}

}  // namespace zeto
