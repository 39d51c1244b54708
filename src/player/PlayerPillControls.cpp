/*
 * Custom-painted controls of the player pill: its button, its progress line and its drag surface.
 * Each state change in a button becomes a target for one of three animated values, and painting
 * blends the colours of the style table by how far those values have come. The progress line does
 * the same with its fraction, but takes the position of the preparing sweep from the clock.
 * Reduced motion switches off the press shrink, the movement of the fill and the sweep.
 */
#include "player/PlayerPillControls.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRFocusRing.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "foundation/Localization.h"

namespace zeto {

namespace {

QColor primary(double opacity = 1.0) {
    QColor color = systemColor(SystemColor::label).current();
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QPainterPath capsulePath(const QRectF& rect) {
    return ZRShape::capsule().path(rect);
}

// Linear blend of all four channels, alpha included: t = 0 gives `from`, t = 1 gives `to`. Halfway
// from alpha 0 to 0.09 is 0.045, which is how an icon's fill fades in on hover.
QColor mix(const QColor& from, const QColor& to, double t) {
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    const QColor a = from.toRgb(), b = to.toRgb();
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
                            lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

constexpr qreal kPressedScale = 0.94;

}  // namespace

// The kind is tested before isLit, so a play button keeps its on-accent colour even when lit.
QColor PlayerButtonStyle::foreground() const {
    if (kind == Kind::play)
        return zrcolor::color(ZRColor::onAccent);
    if (isLit)
        return zrcolor::color(ZRColor::link);
    return primary();
}

// A press wins over hover. Only hover is masked by isEnabled, so a caller that wants the resting
// fill must pass isPressed as false too. A lit chip has one fill whatever the pointer does, and
// isLit changes nothing for the other two kinds.
QColor PlayerButtonStyle::fill(bool isPressed, bool isHovered, bool isEnabled) const {
    const bool hovered = isHovered && isEnabled;
    switch (kind) {
        case Kind::icon:
            return primary(isPressed ? 0.16 : hovered ? 0.09 : 0.0);
        case Kind::play:
            return zrcolor::color(ZRColor::accent, isPressed ? 0.8 : hovered ? 0.9 : 1.0);
        case Kind::chip:
            if (isLit)
                return zrcolor::color(ZRColor::accentSoft);
            return primary(isPressed ? 0.18 : hovered ? 0.12 : 0.07);
    }
    return {};
}

PlayerButton::PlayerButton(PlayerButtonStyle::Kind kind, QWidget* parent)
    : QAbstractButton(parent),
      pressed_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)),
      hover_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)),
      lit_(new ZRAnimatedValue(this, ZRMotion::Curve::standard, 0.0)) {
    style_.kind = kind;
    connect(this, &QAbstractButton::pressed, this, [this] { updateMotion(); });
    connect(this, &QAbstractButton::released, this, [this] { updateMotion(); });
    // Tab reaches the button, but a click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    ring_ = new ZRFocusRing(this,
                            [this] { return std::make_pair(ZRShape::capsule(), QRectF(rect())); });
}

void PlayerButton::setLit(bool lit) {
    if (style_.isLit == lit)
        return;
    style_.isLit = lit;
    updateMotion();
}

// The one place where button state becomes animation targets, so each change of press, hover, lit
// or enabled state has to end here. A disabled button's hover target is 0 even while hovered_
// stays true.
void PlayerButton::updateMotion() {
    // A button not on screen yet (or drawn offscreen) takes its state at once.
    const bool animated = isVisible();
    pressed_->setTarget(isDown() ? 1.0 : 0.0, animated);
    hover_->setTarget(hovered_ && isEnabled() ? 1.0 : 0.0, animated);
    lit_->setTarget(style_.isLit ? 1.0 : 0.0, animated);
    update();
}

bool PlayerButton::isAnimating() const {
    return pressed_->isRunning() || hover_->isRunning() || lit_->isRunning();
}

// Blends resting to hovered first, then that result towards pressed, once for the unlit and once
// for the lit look, and finally between the two. For an unlit chip with hover and press both at
// 0.5, opacity goes 0.07 to 0.095 by hover, then halfway to 0.18, giving 0.1375.
QColor PlayerButton::drawnFill() const {
    // The state table's corners, blended by how far each keyed value has come.
    const auto at = [this](bool lit) {
        PlayerButtonStyle style = style_;
        style.isLit = lit;
        const QColor resting = style.fill(false, false, true);
        const QColor hovered = style.fill(false, true, true);
        const QColor pressed = style.fill(true, false, true);
        return mix(mix(resting, hovered, hover_->real()), pressed, pressed_->real());
    };
    return mix(at(false), at(true), lit_->real());
}

QColor PlayerButton::drawnForeground() const {
    PlayerButtonStyle unlit = style_, lit = style_;
    unlit.isLit = false;
    lit.isLit = true;
    return mix(unlit.foreground(), lit.foreground(), lit_->real());
}

qreal PlayerButton::drawnScale() const {
    if (ZRAppearance::shared().reduceMotion())
        return 1.0;
    // Half pressed gives 1 - 0.06 * 0.5 = 0.97.
    return 1.0 - (1.0 - kPressedScale) * pressed_->real();
}

void PlayerButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Disabling a button under the pointer fades its hover out, and enabling it again brings the
    // hover back, because hovered_ is kept meanwhile.
    if (event->type() == QEvent::EnabledChange)
        updateMotion();
}

void PlayerButton::setSymbol(const QString& name, int pixelSize, QFont::Weight, qreal shiftX) {
    symbol_ = name;
    symbolSize_ = pixelSize;
    shiftX_ = shiftX;
    update();
}

void PlayerButton::setLabelText(const QString& text, const QFont& font, qreal) {
    setText(text);
    font_ = font;
    update();
}

// Where the animation is heading, with no blending; paintEvent uses it directly for a disabled
// button.
QColor PlayerButton::currentFill() const {
    return style_.fill(isDown(), hovered_, isEnabled());
}

qreal PlayerButton::pressScale() const {
    return isDown() && !ZRAppearance::shared().reduceMotion() ? kPressedScale : 1.0;
}

void PlayerButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Clicks in the corners outside the capsule miss the button.
    setMask(QRegion(capsulePath(QRectF(rect())).toFillPolygon().toPolygon()));
}

void PlayerButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    updateMotion();
    QAbstractButton::enterEvent(event);
}

void PlayerButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    updateMotion();
    QAbstractButton::leaveEvent(event);
}

void PlayerButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    ring_->setShown(true);
}

void PlayerButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    ring_->setShown(false);
}

void PlayerButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to the fill and the label alike, so the colours themselves need no disabled variant.
    painter.setOpacity(isEnabled() ? 1.0 : 0.35);
    const QRectF bounds(rect());
    const qreal scale = drawnScale();
    if (scale != 1.0) {
        // Moves the origin to the centre and back, so that the shrink pulls in evenly from all
        // sides rather than towards the top left corner.
        painter.translate(bounds.center());
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
    }
    // A disabled button shows the resting fill whatever its keyed values hold.
    painter.fillPath(capsulePath(bounds), isEnabled() ? drawnFill() : currentFill());
    const QColor ink = drawnForeground();
    if (!symbol_.isEmpty()) {
        const qreal side = zrsymbol::sideForFont(symbolSize_);
        const QRectF glyph(bounds.center().x() - side / 2 + shiftX_, bounds.center().y() - side / 2,
                           side, side);
        zrsymbol::paint(painter, glyph, symbol_, ink);
    }
    if (!text().isEmpty()) {
        painter.setFont(font_);
        painter.setPen(ink);
        painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

PlayerProgressLine::PlayerProgressLine(QWidget* parent)
    : QWidget(parent), fill_(new ZRAnimatedValue(this, ZRMotion::Curve::standard, 0.0)) {
    // Presses on the line go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(localizedString(QStringLiteral("Reading progress")));
    sweep_.setInterval(16);
    // A tick only asks for a repaint. The segment's place comes from the clock in paintEvent, so
    // late or dropped ticks do not slow the sweep.
    connect(&sweep_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// Progress outside 0 to 1 is clamped for the fill. An empty progress leaves fill_ at its old
// value, which does no harm: nothing is drawn from it without a progress, and the next fraction
// then counts as a first one and jumps into place. So a new read at 0.02 does not slide back from
// the last one's 0.9.
void PlayerProgressLine::setState(std::optional<double> progress, bool isPreparing, qreal height) {
    // The first fraction of a read is drawn at once; later ones move there.
    const bool moves =
        progress_ && progress && isVisible() && !ZRAppearance::shared().reduceMotion();
    // `moves` has to be worked out before this line, since it depends on the previous progress.
    progress_ = progress;
    isPreparing_ = isPreparing;
    height_ = height;
    if (progress)
        fill_->setTarget(std::min(std::max(*progress, 0.0), 1.0), moves);
    setAccessibleDescription(accessibilityValue());
    updateSweep();
    update();
}

QString PlayerProgressLine::accessibilityValue() const {
    if (progress_)
        return QString::number(std::llround(*progress_ * 100)) + QLatin1Char('%');
    if (isPreparing_)
        return localizedString(QStringLiteral("Preparing…"));
    return {};
}

qreal PlayerProgressLine::fillWidth(qreal width) const {
    if (!progress_)
        return 0;
    return std::max(height_, width * std::min(std::max(*progress_, 0.0), 1.0));
}

qreal PlayerProgressLine::drawnFillWidth(qreal width) const {
    if (!progress_)
        return 0;
    return std::max(height_, width * fill_->real());
}

bool PlayerProgressLine::isFillMoving() const {
    return fill_->isRunning();
}

// One pass takes 1.6 seconds and starts and ends with the segment, 0.3 of the width long, wholly
// off the line. For a width of 100, x is -30 at t = 0, 35 at t = 0.8 and close to 100 just before
// t = 1.6.
qreal PlayerProgressLine::sweepX(double t, qreal width) {
    const double phase = std::fmod(t, 1.6) / 1.6;
    return (width + 0.3 * width) * phase - 0.3 * width;
}

// Visibility is part of the condition, so the show and hide events call this as well as setState.
// A hidden line therefore runs no timer.
void PlayerProgressLine::updateSweep() {
    const bool sweeping = isPreparing_ && !ZRAppearance::shared().reduceMotion() && isVisible();
    // A running timer is left alone: start() would begin its interval again, and frequent setState
    // calls could then hold back the repaints.
    if (sweeping && !sweep_.isActive())
        sweep_.start();
    else if (!sweeping)
        sweep_.stop();
}

void PlayerProgressLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateSweep();
}

void PlayerProgressLine::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateSweep();
}

void PlayerProgressLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line(0, (height() - height_) / 2, width(), height_);
    painter.fillPath(capsulePath(line), primary(0.12));
    if (isPreparing_) {
        // Under reduced motion a still, paler tint over the whole line stands for preparing.
        if (ZRAppearance::shared().reduceMotion()) {
            painter.fillPath(capsulePath(line), zrcolor::color(ZRColor::accent, 0.35));
            return;
        }
        const double t = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        const qreal w = line.width();
        // The segment runs past both ends of the line, so it is clipped to the track's rounded
        // shape.
        painter.setClipPath(capsulePath(line));
        const QRectF segment(sweepX(t, w), line.y(), 0.3 * w, line.height());
        painter.fillPath(capsulePath(segment), zrcolor::color(ZRColor::accent, 0.8));
        return;
    }
    if (progress_) {
        const QRectF fill(line.x(), line.y(), drawnFillWidth(line.width()), line.height());
        painter.fillPath(capsulePath(fill), zrcolor::color(ZRColor::link));
    }
}

PlayerDragView::PlayerDragView(QWidget* parent) : QWidget(parent) {}

void PlayerDragView::mousePressEvent(QMouseEvent* event) {
    // Only the left button begins a drag. Global positions are used because local ones would shift
    // as the window moves under the pointer.
    if (event->button() == Qt::LeftButton)
        drag_.press(this, event->globalPosition().toPoint());
}

void PlayerDragView::mouseMoveEvent(QMouseEvent* event) {
    drag_.move(event->globalPosition().toPoint());
}

void PlayerDragView::mouseReleaseEvent(QMouseEvent*) {
    // release() is tested first so that the drag is ended even when no callback is set.
    if (drag_.release() && onDragEnded)
        onDragEnded();
}

}  // namespace zeto
