/*
 * Draws a capsule button whose look comes from the ZRButtonChrome functions, given its kind, size
 * and control state; applyZRStyle uses part of the same values to dress a native QPushButton.
 * sizeHint and paintEvent take the font, insets and symbol side from the same places, so a button
 * at its hinted size has room for its label, and a change to one must be made in the other. A
 * state change gives the animated fill a new target; painting uses the animated colour while it
 * runs and a freshly resolved one otherwise.
 */
#include "designkit/ZRButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include "foundation/Localization.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRSymbol.h"

namespace zeto {

namespace ZRButtonChrome {

// Each row holds the label's style, the vertical inset, the horizontal inset and the minimum
// height.
Metrics metrics(ZRButtonSize size) {
    switch (size) {
        case ZRButtonSize::small:
            return {ZRTextStyle::callout, 4, 12, 24};
        case ZRButtonSize::regular:
            return {ZRTextStyle::body, 6, 16, 30};
        case ZRButtonSize::large:
            return {ZRTextStyle::headline, 12, 24, 44};
    }
    return {ZRTextStyle::body, 6, 16, 30};
}

QFont::Weight weight(ZRButtonKind kind) {
    return kind == ZRButtonKind::primary ? QFont::DemiBold : QFont::Medium;
}

QColor labelColor(ZRButtonKind kind) {
    switch (kind) {
        case ZRButtonKind::primary:
            return zrcolor::color(ZRColor::onAccent);
        case ZRButtonKind::secondary:
            return zrcolor::color(ZRColor::ink);
        case ZRButtonKind::plain:
            return zrcolor::color(ZRColor::link);
        case ZRButtonKind::destructive:
            return zrcolor::color(ZRColor::danger);
    }
    return {};
}

QColor fill(ZRButtonKind kind, const ZRControlState& state) {
    // Picks the look: 0 at rest, 1 hovered, 2 pressed. Pressed wins over hovered, and hovering
    // counts just for an enabled button.
    const int column = state.isPressed ? 2 : (state.isEnabled && state.isHovered ? 1 : 0);
    switch (kind) {
        case ZRButtonKind::primary: {
            const double opacity[] = {1.0, 0.9, 0.8};
            return zrcolor::color(ZRColor::accent, opacity[column]);
        }
        case ZRButtonKind::plain:
            if (column == 0)
                return QColor(Qt::transparent);
            return zrcolor::color(ZRColor::surfaceSunk, column == 1 ? 0.6 : 1.0);
        case ZRButtonKind::secondary:
        case ZRButtonKind::destructive:
            if (column == 0)
                return zrcolor::color(ZRColor::surfaceSunk);
            // Ink has an alpha of its own, which the opacity multiplies: in light, 0.85 × 0.11
            // gives about 0.09 when hovered and 0.85 × 0.18 about 0.15 when pressed.
            return zrcolor::color(ZRColor::ink, column == 1 ? 0.11 : 0.18);
    }
    return {};
}

bool hasContrastBorder(ZRButtonKind kind) {
    return kind == ZRButtonKind::secondary || kind == ZRButtonKind::destructive;
}

}  // namespace ZRButtonChrome

ZRButton::ZRButton(const QString& title, ZRButtonKind kind, ZRButtonSize size, QWidget* parent)
    : ZRControl(parent),
      kind_(kind),
      size_(size),
      fill_(new ZRAnimatedValue(this, ZRMotion::Curve::quick,
                                QVariant(ZRButtonChrome::fill(kind, ZRControlState{})))) {
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZRButton::setKind(ZRButtonKind kind) {
    kind_ = kind;
    // kind_ is already the new kind here, so the target agrees with what paintEvent computes. The
    // geometry is refreshed too, because the primary kind's heavier label can change the width.
    fill_->setTarget(ZRButtonChrome::fill(kind_, controlState()), false);
    updateGeometry();
    update();
}

void ZRButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void ZRButton::setLabelStyle(ZRTextStyle style) {
    labelStyle_ = style;
    updateGeometry();
}

// The size's own text style applies until setLabelStyle has been called; the weight follows the
// kind either way.
QFont ZRButton::labelFont() const {
    return textstyle::font(labelStyle_.value_or(ZRButtonChrome::metrics(size_).style),
                           ZRButtonChrome::weight(kind_));
}

QSize ZRButton::sizeHint() const {
    const auto m = ZRButtonChrome::metrics(size_);
    const QFontMetricsF fm(labelFont());
    qreal width = 0;
    if (!symbol_.isEmpty())
        width += zrsymbol::sideForFont(labelFont().pixelSize());
    // The gap of 4 is added when a symbol came first. A symbol of 14 and a text of 50.3 make 68.3,
    // rounded up to 69; a regular button adds 2 × 16 and is 101 wide.
    if (!text().isEmpty())
        width += (width > 0 ? 4 : 0) + fm.horizontalAdvance(text());
    // A regular button with a line height of 16 needs 16 + 12 = 28 and is raised to 30; a line
    // height of 20 gives 32.
    const qreal height =
        std::max<qreal>(m.minimumHeight,
                        textstyle::lineHeight(labelStyle_.value_or(m.style)) + 2 * m.verticalInset);
    return QSize(static_cast<int>(std::ceil(width)) + 2 * m.horizontalInset,
                 static_cast<int>(height));
}

void ZRButton::controlStateChanged() {
    fill_->setTarget(ZRButtonChrome::fill(kind_, controlState()));
}

void ZRButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZRControlState state = controlState();
    const QRectF r = QRectF(rect());
    // This opacity applies to all the drawing below, so fill, border, symbol and text fade
    // together.
    painter.setOpacity(state.isEnabled ? 1.0 : 0.4);
    // The animated fill follows state changes; appearance changes show at once.
    QColor fill = fill_->isRunning() ? fill_->color() : ZRButtonChrome::fill(kind_, state);
    zrpaint::fill(painter, r, ZRShape::capsule(), fill);
    if (ZRAppearance::shared().increasedContrast() && ZRButtonChrome::hasContrastBorder(kind_))
        zrpaint::innerBorder(painter, r, ZRShape::capsule(), zrcolor::color(ZRColor::inkTertiary));

    const QColor color = ZRButtonChrome::labelColor(kind_);
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const qreal symbolSide = symbol_.isEmpty() ? 0 : zrsymbol::sideForFont(font.pixelSize());
    const qreal gap = (!symbol_.isEmpty() && !text().isEmpty()) ? 4 : 0;
    const auto m = ZRButtonChrome::metrics(size_);
    // The insets, symbol and gap are set aside first, so in a widget narrower than its hint the
    // title is what gets shortened.
    const QString shown =
        fm.elidedText(text(), Qt::ElideRight, r.width() - 2 * m.horizontalInset - symbolSide - gap);
    const qreal contentWidth = symbolSide + gap + fm.horizontalAdvance(shown);
    qreal x = (r.width() - contentWidth) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At 101 wide with 68.3 of content, x is 16.35. Left to right, a symbol of 14 starts there and
    // the text at 34.35; right to left, the text starts at 16.35 and the symbol at 70.65.
    QRectF symbolRect(rtl ? x + contentWidth - symbolSide : x, (r.height() - symbolSide) / 2,
                      symbolSide, symbolSide);
    QRectF textRect(rtl ? x : x + symbolSide + gap, 0, fm.horizontalAdvance(shown), r.height());
    if (!symbol_.isEmpty())
        zrsymbol::paint(painter, symbolRect, symbol_, color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

// Colours, direction and accessible name are taken once, at the call. A button that must follow a
// later change of appearance, language or text needs another call.
void applyZRStyle(QPushButton* button, ZRButtonKind kind, ZRButtonSize size) {
    const auto m = ZRButtonChrome::metrics(size);
    button->setFont(textstyle::nsFont(m.style));
    QPalette p = button->palette();
    button->setFlat(kind == ZRButtonKind::plain);
    p.setColor(QPalette::ButtonText, ZRButtonChrome::labelColor(kind));
    // Secondary and destructive buttons take the default palette's button colour, so one styled as
    // primary before loses its accent.
    if (kind == ZRButtonKind::primary)
        p.setColor(QPalette::Button, zrcolor::color(ZRColor::accent));
    else if (kind != ZRButtonKind::plain)
        p.setColor(QPalette::Button, QPalette().color(QPalette::Button));
    button->setPalette(p);
    button->setProperty("zrDestructiveAction", kind == ZRButtonKind::destructive);
    button->setLayoutDirection(
        Localization::shared().language == AppLanguage::hebrew ? Qt::RightToLeft : Qt::LeftToRight);
    button->setAccessibleName(button->text());
}

}  // namespace zeto
