/*
 * Draws a round icon button with a shadow, a filled disc, an optional border and a symbol, in
 * colours picked by its tone. Callers set a target opacity; an animated value moves towards it,
 * and each paint reads the point it has reached and multiplies it by the dimming of a pressed
 * button. A click runs the action given at construction.
 */
#include "library/LibraryCornerButton.h"

#include <QPainter>

#include "designkit/ZRMotion.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

LibraryCornerButton::ToneColors LibraryCornerButton::colors(Tone tone) {
    switch (tone) {
        case Tone::starred:
            return {ZRColor::onAccent, ZRColor::accent, std::nullopt};
        case Tone::danger:
            return {ZRColor::danger, ZRColor::canvas, ZRColor::separator};
        case Tone::neutral:
            // Leaves the switch for the return below, which also serves a value outside the enum,
            // so the function returns on every path.
            break;
    }
    return {ZRColor::ink, ZRColor::canvas, ZRColor::separator};
}

LibraryCornerButton::LibraryCornerButton(QString symbol, const QString& label, Tone tone,
                                         std::function<void()> action, QWidget* parent)
    : ZRControl(parent),
      symbol_(std::move(symbol)),
      tone_(tone),
      shown_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, QVariant(1.0))) {
    setFixedSize(28, 28);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // The connection owns the moved action, so it lasts as long as the button does. An empty
    // action makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void LibraryCornerButton::setShownOpacity(double opacity) {
    // The target is kept apart from the animated value: shownOpacity() gives the new figure at
    // once, while paintedOpacity() may still be on its way there.
    shownOpacity_ = opacity;
    // Before the card is on screen there is nothing to move from.
    shown_->setTarget(opacity, isVisible());
}

double LibraryCornerButton::paintedOpacity() const {
    return shown_->real();
}

double LibraryCornerButton::labelOpacity() const {
    return controlState().isPressed ? 0.7 : 1.0;
}

void LibraryCornerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double shown = paintedOpacity();
    // The two factors multiply: a pressed button halfway through its fade paints at 0.7 * 0.5 =
    // 0.35.
    painter.setOpacity(labelOpacity() * shown);
    if (shown <= 0)
        return;
    // The circle ends at y = 26.5 and its shadow, 1 lower, at 27.5, so both fit the fixed height
    // of 28.
    const QRectF circle(0.5, 0.5, 27, 26);  // room for the 1-pt shadow below
    const ToneColors c = colors(tone_);
    // Shadow: black at 14 %, 1 pt down.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.14 * 255)));
    painter.drawEllipse(circle.translated(0, 1));
    painter.setBrush(zrcolor::color(c.fill));
    painter.drawEllipse(circle);
    if (c.border) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(zrcolor::color(*c.border), 1));
        // A 1-pt pen straddles its path, so the inset of 0.5 keeps the outer edge of the border on
        // the edge of the disc.
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const qreal side = zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::callout));
    const QRectF icon(circle.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    zrsymbol::paint(painter, icon, symbol_, zrcolor::color(c.icon));
}

}  // namespace zeto
