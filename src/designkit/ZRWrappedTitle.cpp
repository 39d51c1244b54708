/*
 * Paints a title that wraps within a fixed box height and gives way to a shorter candidate when
 * the whole text is too tall. Measuring and painting take the same path: shownText() lays out each
 * candidate through textHeight(), and paintEvent() lays the winner out again with the same font,
 * option and line breaker. The heights reported to the parent layout therefore match what is
 * drawn, provided both sides keep sharing those helpers.
 */
#include "designkit/ZRWrappedTitle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "designkit/WordBoundary.h"
#include "foundation/TextDirection.h"

namespace zeto {

ZRWrappedTitle::ZRWrappedTitle(QString text, ZRTextStyle style, int lines, Qt::Alignment alignment,
                               bool reservesHeight, QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(style),
      lines_(lines),
      alignment_(alignment),
      reservesHeight_(reservesHeight) {
    // Set once from the full text, so shortening on screen never reaches assistive technologies.
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZRWrappedTitle::setColor(ZRColor color) {
    color_ = color;
    // A repaint is enough: colour has no part in the measured heights.
    update();
}

int ZRWrappedTitle::boxHeight() const {
    const qreal line = QFontMetricsF(textstyle::font(style_)).lineSpacing();
    // The spacing is rounded up before the multiplication and the product is cut down after it:
    // 16.3 at two lines gives 17 * 2.5 = 42.5, so 42.
    return int(std::ceil(line) * (lines_ + 0.5));
}

namespace {

// Breaks the laid-out text into lines of the width; their total height.
qreal breakIntoLines(QTextLayout& layout, int width) {
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the height is read, since setting it is what fills the line
        // with text.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

QTextOption ZRWrappedTitle::textOption() const {
    // A title is the user's text: it runs in its own direction ("Moby Dick!" keeps its "!" at the
    // end in a Hebrew window) and lines up with the lines round it, at the interface's
    // leading edge. Measured as painted.
    const Qt::LayoutDirection direction = contentDirection(text_);
    // Mirrors a leading alignment to the right in a right-to-left interface, independently of the
    // text's own direction.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment_));
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(direction);
    return option;
}

int ZRWrappedTitle::textHeight(const QString& text, int width) const {
    QTextLayout layout(text, textstyle::font(style_));
    layout.setTextOption(textOption());
    return int(std::ceil(breakIntoLines(layout, std::max(1, width))));
}

QString ZRWrappedTitle::shownText(int width) const {
    const QStringList candidates = wordBoundaryCandidates(text_, 24);
    // List order decides: the first candidate that fits wins. If none fits, the last is used
    // although it is too tall, and an empty list falls back to the whole text.
    for (const QString& candidate : candidates)
        if (textHeight(candidate, width) <= boxHeight())
            return candidate;
    return candidates.isEmpty() ? text_ : candidates.last();
}

int ZRWrappedTitle::heightForWidth(int width) const {
    if (reservesHeight_)
        return boxHeight();
    // A short title takes only its own height; the cap matters when even the last candidate
    // overflows the box.
    return std::min(boxHeight(), textHeight(shownText(width), width));
}

QSize ZRWrappedTitle::sizeHint() const {
    return {150, heightForWidth(150)};
}

void ZRWrappedTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(zrcolor::color(color_));
    QTextLayout layout(shownText(width()), textstyle::font(style_));
    layout.setTextOption(textOption());
    breakIntoLines(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

}  // namespace zeto
