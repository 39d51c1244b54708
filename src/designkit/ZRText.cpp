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

QSize ZRText::sizeHint() const {
    if (!wordWrap())
        return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const ZRParagraph p = paragraph();
    const int width = p.naturalWidth();
    return {width + m.left() + m.right(), p.height(width) + m.top() + m.bottom()};
}

QSize ZRText::minimumSizeHint() const {
    if (!wordWrap())
        return QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    const ZRParagraph p = paragraph();
    return {p.widestWord() + m.left() + m.right(),
            p.height(p.naturalWidth()) + m.top() + m.bottom()};
}

bool ZRText::hasHeightForWidth() const {
    return wordWrap() || QLabel::hasHeightForWidth();
}

int ZRText::heightForWidth(int width) const {
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    return paragraph().height(width - m.left() - m.right()) + m.top() + m.bottom();
}

void ZRText::paintEvent(QPaintEvent* event) {
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const ZRParagraph p = paragraph();
    const int needed = p.height(box.width());
    int top = box.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max(0, (box.height() - needed) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max(0, box.height() - needed);
    p.draw(painter, QRectF(box.left(), top, box.width(), box.height() - (top - box.top())));
}

void ZRText::applyColor() {
    QColor color = system_ ? systemColor(*system_).current() : zrcolor::color(*token_, opacity_);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

}  // namespace zeto
