/*
 * A label that leaves unwrapped text to QLabel and measures and paints wrapped text itself,
 * through one paragraph built from the label's current text, font, direction and alignment. Size
 * hints, height for width and painting share the same cached measures, so the height a layout
 * reserves is the height the paint expects. The caller's text is kept apart from the shown one,
 * which may carry a direction mark. The colour comes from either a token or a system colour and is
 * applied again when the appearance changes.
 */
#include "designkit/ZRText.h"

#include <QPainter>
#include <algorithm>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRControl.h"
#include "foundation/TextDirection.h"

namespace zeto {

ZRText::ZRText(const QString& text, ZRTextStyle style, ZRColor color, QWidget* parent)
    : QLabel(withDirectionMark(text), parent), text_(text), token_(color) {
    installControlAccessibility();  // headings among the kit's texts
    setTextFormat(Qt::PlainText);
    // Inside a button a label would otherwise take the button text role.
    setForegroundRole(QPalette::WindowText);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    setStyle(style);
    applyColor();
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, &ZRText::applyColor);
}

void ZRText::setText(const QString& text) {
    // The text is kept unmarked, so setSelectable can send it through here again and the mark is
    // added or dropped to suit the new mode.
    text_ = text;
    QLabel::setText(selectable_ ? text : withDirectionMark(text));
}

void ZRText::setSelectable(bool selectable) {
    selectable_ = selectable;
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::LinksAccessibleByMouse);
    setText(text_);
}

void ZRText::setStyle(ZRTextStyle style, std::optional<QFont::Weight> weight) {
    setFont(weight ? textstyle::font(style, *weight) : textstyle::font(style));
}

// Setting a token clears the system colour, and setSystemColor does the reverse: one of the two is
// set at any time, which applyColor relies on when it dereferences the token.
void ZRText::setColorToken(ZRColor color, double opacity) {
    token_ = color;
    system_.reset();
    opacity_ = opacity;
    applyColor();
}

void ZRText::setSystemColor(SystemColor color) {
    system_ = color;
    token_.reset();
    applyColor();
}

void ZRText::setWraps(bool wraps) {
    setWordWrap(wraps);
    // A wrapping text grows in height as its width shrinks: layouts must ask it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
}

ZRParagraph ZRText::paragraph() const {
    return ZRParagraph(text(), font(), layoutDirection(), alignment());
}

// Compares the label's state at each call instead of hooking its setters; any difference replaces
// the whole record, which puts both widths back to -1 (not yet measured) and empties the heights.
ZRText::Measures& ZRText::measures() const {
    const QString shown = text();
    const QFont current = font();
    const Qt::LayoutDirection direction = layoutDirection();
    if (measures_.text != shown || measures_.font != current || measures_.direction != direction)
        measures_ = Measures{shown, current, direction};
    return measures_;
}

int ZRText::naturalWidth() const {
    Measures& m = measures();
    if (m.naturalWidth < 0)
        m.naturalWidth = paragraph().naturalWidth();
    return m.naturalWidth;
}

int ZRText::widestWord() const {
    Measures& m = measures();
    if (m.widestWord < 0)
        m.widestWord = paragraph().widestWord();
    return m.widestWord;
}

int ZRText::paragraphHeight(int width) const {
    constexpr qsizetype kWidthsKept = 6;
    Measures& m = measures();
    for (const auto& [measured, height] : m.heights)
        if (measured == width)
            return height;
    const int height = paragraph().height(width);
    // Beyond six widths the one measured first goes, so a resize through many widths does not grow
    // the list.
    if (m.heights.size() >= kWidthsKept)
        m.heights.removeFirst();
    m.heights.append({width, height});
    return height;
}

QSize ZRText::sizeHint() const {
    if (!wordWrap())
        return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const int width = naturalWidth();
    return {width + m.left() + m.right(), paragraphHeight(width) + m.top() + m.bottom()};
}

QSize ZRText::minimumSizeHint() const {
    if (!wordWrap())
        return QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    // The width may shrink to the widest word, but the height is that of the text at its natural
    // width; the taller heights of narrower widths come from heightForWidth.
    return {widestWord() + m.left() + m.right(),
            paragraphHeight(naturalWidth()) + m.top() + m.bottom()};
}

bool ZRText::hasHeightForWidth() const {
    return wordWrap() || QLabel::hasHeightForWidth();
}

int ZRText::heightForWidth(int width) const {
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    // The paragraph gets the width inside the margins: 200 with margins of 4 on each side is
    // measured at 192, and the vertical margins are added to the result.
    const QMargins m = contentsMargins();
    return paragraphHeight(width - m.left() - m.right()) + m.top() + m.bottom();
}

void ZRText::paintEvent(QPaintEvent* event) {
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const int needed = paragraphHeight(box.width());
    int top = box.top();
    // In a box 40 high, a paragraph needing 24 starts 8 down. If it needs more than the box has,
    // the offset stays 0, so the first line remains in view.
    if (alignment() & Qt::AlignVCenter)
        top += std::max(0, (box.height() - needed) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max(0, box.height() - needed);
    paragraph().draw(painter,
                     QRectF(box.left(), top, box.width(), box.height() - (top - box.top())));
}

void ZRText::applyColor() {
    // The opacity applies to a token only; a system colour is used as it is.
    QColor color = system_ ? systemColor(*system_).current() : zrcolor::color(*token_, opacity_);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

}  // namespace zeto
