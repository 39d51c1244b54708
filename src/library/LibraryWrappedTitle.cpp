/*
 * Shows a title wrapped within a limited number of lines, choosing among the candidates made from
 * its text. Height negotiation and painting both go through shownText, which measures each
 * candidate against boxHeight, so the height reported for a width belongs to the text drawn at
 * that width. Nothing is cached: every call measures again.
 */
#include "library/LibraryWrappedTitle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <cmath>

#include "designkit/WordBoundary.h"

namespace zeto {

LibraryWrappedTitle::LibraryWrappedTitle(QString text, ZRTextStyle style, int lines,
                                         Qt::Alignment alignment, bool reservesHeight,
                                         QWidget* parent)
    : QWidget(parent),
      text_(std::move(text)),
      style_(style),
      lines_(lines),
      alignment_(alignment),
      reservesHeight_(reservesHeight) {
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LibraryWrappedTitle::setColor(ZRColor color) {
    color_ = color;
    update();
}

int LibraryWrappedTitle::boxHeight() const {
    const qreal line = QFontMetricsF(textstyle::font(style_)).lineSpacing();
    // The half line is slack for rounding, yet too little for another line: with a spacing of 17.2
    // and two lines, 18 * 2.5 gives 45, while three lines need about 52.
    return int(std::ceil(line) * (lines_ + 0.5));
}

int LibraryWrappedTitle::textHeight(const QString& text, int width) const {
    const QFontMetrics metrics(textstyle::font(style_));
    return metrics
        .boundingRect(QRect(0, 0, std::max(1, width), 100000), int(alignment_) | Qt::TextWordWrap,
                      text)
        .height();
}

QString LibraryWrappedTitle::shownText(int width) const {
    const QStringList candidates = wordBoundaryCandidates(text_, 24);
    for (const QString& candidate : candidates)
        if (textHeight(candidate, width) <= boxHeight())
            return candidate;
    // When no candidate fits, the last one is returned although it is too tall; heightForWidth
    // still caps the height at the box.
    return candidates.isEmpty() ? text_ : candidates.last();
}

int LibraryWrappedTitle::heightForWidth(int width) const {
    if (reservesHeight_)
        return boxHeight();
    return std::min(boxHeight(), textHeight(shownText(width), width));
}

QSize LibraryWrappedTitle::sizeHint() const {
    return {150, heightForWidth(150)};
}

void LibraryWrappedTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(textstyle::font(style_));
    painter.setPen(zrcolor::color(color_));
    painter.drawText(rect(), int(alignment_) | Qt::AlignTop | Qt::TextWordWrap, shownText(width()));
}

}  // namespace zeto
