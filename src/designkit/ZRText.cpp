#include "designkit/ZRText.h"

#include "designkit/ZRAppearance.h"
#include "foundation/TextDirection.h"

namespace zeto {

ZRText::ZRText(const QString& text, ZRTextStyle style, ZRColor color, QWidget* parent)
    : QLabel(withDirectionMark(text), parent), text_(text), token_(color) {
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

void ZRText::applyColor() {
    QColor color = system_ ? systemColor(*system_).current() : zrcolor::color(*token_, opacity_);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

}  // namespace zeto
