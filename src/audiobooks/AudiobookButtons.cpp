/*
 * Paints the player's round buttons by hand from their control state. A state change sets the
 * target of the hover animation and asks for a repaint; painting then reads the animated value
 * together with the live pressed state. Hovering therefore fades in and out, while pressing shows
 * at once.
 */
#include "audiobooks/AudiobookButtons.h"

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

#include <QPainter>

namespace zeto {

namespace {

// Centres a square in the frame, its side derived from the text style's pixel size, so symbols
// keep pace with the type scale.
void paintSymbol(QPainter& painter, const QRectF& frame, const QString& symbol, ZRTextStyle style,
                 const QColor& color) {
    const qreal side = zrsymbol::sideForFont(textstyle::pixelSize(style));
    const QRectF box(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    zrsymbol::paint(painter, box, symbol, color);
}

}  // namespace

AudiobookPlayButton::AudiobookPlayButton(QWidget* parent)
    : ZRControl(parent), hover_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    setFixedSize(64, 64);
}

void AudiobookPlayButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    update();
}

// Pressing overrides hovering: 0.8 when pressed, otherwise from 1.0 at rest down to 0.9 when fully
// hovered.
double AudiobookPlayButton::fillOpacity() const {
    const ZRControlState state = controlState();
    if (state.isPressed)
        return 0.8;
    return 1.0 - 0.1 * hover_->real();
}

// With reduced motion a press shows through the opacity alone.
double AudiobookPlayButton::scale() const {
    return controlState().isPressed && !ZRAppearance::shared().reduceMotion() ? 0.95 : 1.0;
}

void AudiobookPlayButton::controlStateChanged() {
    const ZRControlState state = controlState();
    // A disabled button counts as not hovered, so one disabled under the pointer fades back to
    // rest.
    hover_->setTarget(state.isHovered && state.isEnabled ? 1.0 : 0.0);
    update();
}

void AudiobookPlayButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF frame(rect());
    // Scales about the centre: without the two translations the circle would shrink towards the
    // top left corner. Pressed, it is drawn 60.8 wide inside the unchanged 64 widget.
    painter.translate(frame.center());
    painter.scale(scale(), scale());
    painter.translate(-frame.center());
    zrpaint::fill(painter, frame, ZRShape::circle(),
                  zrcolor::color(ZRColor::accent, fillOpacity()));
    paintSymbol(painter, frame, symbol_, ZRTextStyle::display, zrcolor::color(ZRColor::onAccent));
}

AudiobookTransportButton::AudiobookTransportButton(const QString& symbol, Size size,
                                                   QWidget* parent)
    : ZRControl(parent),
      symbol_(symbol),
      size_(size),
      hover_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    // sizeHint reads size_, which the initialiser list has already set.
    setFixedSize(sizeHint());
}

QSize AudiobookTransportButton::sizeHint() const {
    return size_ == Size::medium ? QSize(44, 44) : QSize(32, 32);
}

void AudiobookTransportButton::controlStateChanged() {
    const ZRControlState state = controlState();
    hover_->setTarget(state.isHovered && state.isEnabled ? 1.0 : 0.0);
    update();
}

void AudiobookTransportButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    const QRectF frame(rect());
    // Hovering reaches at most 0.7, so a press still darkens the circle. At rest the value is 0
    // and no circle is drawn.
    const double circle = controlState().isPressed ? 1.0 : 0.7 * hover_->real();
    if (circle > 0)
        zrpaint::fill(painter, frame, ZRShape::circle(),
                      zrcolor::color(ZRColor::surfaceSunk, circle));
    if (size_ == Size::medium)
        paintSymbol(painter, frame, symbol_, ZRTextStyle::title, zrcolor::color(ZRColor::ink));
    else
        paintSymbol(painter, frame, symbol_, ZRTextStyle::body,
                    zrcolor::color(ZRColor::inkSecondary));
}

}  // namespace zeto
