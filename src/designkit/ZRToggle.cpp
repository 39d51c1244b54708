/*
 * Paints a switch track with its knob, and builds a checkable row around it whose title and
 * subtitle are child labels. A change of the checked state goes through sync, which sends one
 * animated value towards 0 or 1; each paint reads that value for both the knob's place and the
 * track's colour. The paint also catches up with a state that sync has not seen yet. The switch
 * has no widget of its own: it is drawn into space the row's layout leaves free.
 */
#include "designkit/ZRToggle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"

namespace zeto {

namespace ZRSwitchTrack {

void paint(QPainter& painter, const QRectF& frame, double position, double onMix, bool isOn,
           bool isPressed, bool rightToLeft) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor off = zrcolor::color(ZRColor::ink, 0.12);
    const QColor on = zrcolor::color(ZRColor::accent);
    // Linear blend of each channel, alpha included: from 0.2 to 1.0 at an `onMix` of 0.5 gives
    // 0.6.
    auto mix = [&](double a, double b) { return a + (b - a) * onMix; };
    const QColor track = QColor::fromRgbF(
        float(mix(off.redF(), on.redF())), float(mix(off.greenF(), on.greenF())),
        float(mix(off.blueF(), on.blueF())), float(mix(off.alphaF(), on.alphaF())));
    zrpaint::fill(painter, frame, ZRShape::capsule(), track);
    if (ZRAppearance::shared().increasedContrast())
        zrpaint::innerBorder(painter, frame, ZRShape::capsule(),
                             zrcolor::color(ZRColor::inkTertiary));
    // The checkmark sits 7 in from the leading edge, on the side the knob leaves free when on, so
    // the state can be read without the colour.
    if (isOn && ZRAppearance::shared().differentiateWithoutColor()) {
        const qreal side = 11;
        const qreal x = rightToLeft ? frame.right() - 7 - side : frame.left() + 7;
        zrsymbol::paint(painter, QRectF(x, frame.center().y() - side / 2, side, side),
                        QString::fromLatin1(sym::checkmark), zrcolor::color(ZRColor::onAccent));
    }
    const qreal knobWidth = isPressed ? 22 : 18;
    // Leaves a gap of 2 at both ends. In a 38 wide track a knob of 18 travels 16, from 2 to 18; a
    // pressed knob of 22 travels 12, from 2 to 14. Either way the knob ends at 36 when on, so
    // pressing stretches it towards the middle.
    const qreal travel = frame.width() - 4 - knobWidth;
    const qreal offset = 2 + travel * position;
    const qreal x = rightToLeft ? frame.right() - offset - knobWidth : frame.left() + offset;
    zrpaint::knob(painter, QRectF(x, frame.top() + 2, knobWidth, 18), ZRShape::capsule(), false);
    painter.restore();
}

}  // namespace ZRSwitchTrack

ZRToggle::ZRToggle(const QString& title, QWidget* parent)
    : ZRControl(parent),
      position_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, QVariant(0.0))) {
    setCheckable(true);
    setText(title);
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    column_ = new QVBoxLayout();
    column_->setSpacing(2);
    title_ = new ZRText(title, ZRTextStyle::body, ZRColor::ink, this);
    title_->setWraps(true);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretches above and below keep the texts centred when the row is taller than they are.
    column_->addStretch(1);
    column_->addWidget(title_);
    column_->addStretch(1);
    row->addLayout(column_, 1);
    // A box layout puts no spacing beside a spacer: the gap to the switch is part of it.
    row->addSpacing(12 + ZRSwitchTrack::kWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(ZRSwitchTrack::kHeight);
    // A row that is not visible takes its new position at once instead of animating unseen.
    connect(this, &QAbstractButton::toggled, this, [this] { sync(isVisible()); });
}

void ZRToggle::setSubtitle(const QString& subtitle) {
    if (!subtitle_) {
        subtitle_ = new ZRText(subtitle, ZRTextStyle::callout, ZRColor::inkSecondary, this);
        subtitle_->setWraps(true);
        subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inserted before the closing stretch: with stretch, title and stretch in the column the
        // index is 2, right under the title. Later calls only replace the text.
        column_->insertWidget(column_->count() - 1, subtitle_);
    }
    subtitle_->setText(subtitle);
}

QRect ZRToggle::switchRect() const {
    const int y = (height() - ZRSwitchTrack::kHeight) / 2;
    // The trailing edge is the left one in a right-to-left layout.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - ZRSwitchTrack::kWidth;
    return QRect(x, y, ZRSwitchTrack::kWidth, ZRSwitchTrack::kHeight);
}

void ZRToggle::nextCheckState() {
    setChecked(!isChecked());
}

void ZRToggle::sync(bool animated) {
    // `lastOn_` is the state last sent to the animation; an unchanged state returns here, so a
    // running animation is not given its target again.
    if (isChecked() == lastOn_)
        return;
    lastOn_ = isChecked();
    position_->setTarget(QVariant(lastOn_ ? 1.0 : 0.0), animated);
}

void ZRToggle::controlStateChanged() {
    update();
}

void ZRToggle::changeEvent(QEvent* event) {
    ZRControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // The whole row dims, label included.
        const double opacity = isEnabled() ? 1.0 : 0.4;
        // The labels are widgets of their own and miss the painter opacity set in paintEvent, so
        // they are dimmed through their colours by the same 0.4.
        title_->setColorToken(ZRColor::ink, opacity);
        if (subtitle_)
            subtitle_->setColorToken(ZRColor::inkSecondary, opacity);
    }
}

void ZRToggle::paintEvent(QPaintEvent*) {
    // Catches a state changed without the toggled signal, such as under blocked signals; the knob
    // then jumps, so this paint already shows the right side.
    if (isChecked() != lastOn_)
        sync(false);
    QPainter painter(this);
    const ZRControlState state = controlState();
    painter.setOpacity(state.isEnabled ? 1.0 : 0.4);
    const double position = position_->real();
    ZRSwitchTrack::paint(painter, QRectF(switchRect()), position, position, isChecked(),
                         state.isPressed, layoutDirection() == Qt::RightToLeft);
}

}  // namespace zeto
