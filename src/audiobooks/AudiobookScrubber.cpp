/*
 * Draws the playback position and turns pointer, keyboard and accessibility input into seek and
 * skip callbacks; the model is read here and not written. A drag lives only in dragTime_, which
 * paintEvent prefers to the model's time until the release hands one time to the seek callback.
 * The model's changed signal refreshes the spoken description and the picture together. Pixels
 * become times in timeAt and times become fractions in scrubFraction, both clamped to the bar.
 */
#include "audiobooks/AudiobookScrubber.h"

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRFocusRing.h"
#include "designkit/ZRPaint.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zeto {

namespace {

constexpr double trackHeight = 6;
constexpr double knobSide = 16;

// One adjustable element: its value in words, increment and decrement step 15 s.
class ScrubberAccessible : public QAccessibleWidget {
public:
    explicit ScrubberAccessible(AudiobookScrubber* scrubber)
        : QAccessibleWidget(scrubber, QAccessible::Slider) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return scrubber()->accessibleValue();
        return QAccessibleWidget::text(t);
    }
    // Assistive technologies see a single element, even if the widget has children.
    int childCount() const override { return 0; }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            scrubber()->adjust(AudiobookPlayerModel::skipStep);
        else if (name == decreaseAction())
            scrubber()->adjust(-AudiobookPlayerModel::skipStep);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    AudiobookScrubber* scrubber() const { return static_cast<AudiobookScrubber*>(widget()); }
};

QAccessibleInterface* scrubberAccessible(const QString& className, QObject* object) {
    // Null leaves the object to Qt's other factories. The name has to match the class with its
    // namespace, or the bar loses its spoken value and actions.
    if (className == QLatin1String("zeto::AudiobookScrubber") && object && object->isWidgetType())
        return new ScrubberAccessible(static_cast<AudiobookScrubber*>(object));
    return nullptr;
}

}  // namespace

AudiobookScrubber::AudiobookScrubber(AudiobookPlayerModel* model, AudiobookPlayerActions actions,
                                     QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The time axis never mirrors.
    setLayoutDirection(Qt::LeftToRight);
    setFocusPolicy(Qt::StrongFocus);
    // The static's initialiser runs once per process, so further bars do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(scrubberAccessible);
        return true;
    }();
    (void)installed;
    setAccessibleName(localizedString(QStringLiteral("Playback position")));
    ring_ = new ZRFocusRing(
        this, [this] { return std::pair<ZRShape, QRectF>(ZRShape::capsule(), QRectF(rect())); });
    connect(model, &AudiobookPlayerModel::changed, this, [this] {
        refreshAccessibility();
        update();
    });
    // No change has been signalled yet, so the first description is set here.
    refreshAccessibility();
}

double AudiobookScrubber::scrubFraction(double time) const {
    const double duration = model_ ? model_->duration() : 0;
    // The negated comparison also catches a NaN duration, which would otherwise reach the
    // division.
    if (!(duration > 0))
        return 0;
    return std::clamp(time / duration, 0.0, 1.0);
}

// In a bar 300 wide over 600 s, x = 75 gives 150 s. A pointer dragged past the bar stays at its
// ends: x = -20 gives 0 and x = 400 gives 600.
double AudiobookScrubber::timeAt(double x) const {
    const double w = width();
    if (!(w > 0) || !model_)
        return 0;
    return std::clamp(x / w, 0.0, 1.0) * model_->duration();
}

QList<double> AudiobookScrubber::tickPositions() const {
    QList<double> ticks;
    if (!model_)
        return ticks;
    const QList<double>& starts = model_->chapterStarts();
    // Half of the 1.5 tick width is taken off to centre the tick on its time: a chapter at 150 s
    // of 600 in a bar 300 wide lies at 75, so its left edge is 74.25.
    for (qsizetype i = 1; i < starts.size(); ++i)
        ticks.append(width() * scrubFraction(starts[i]) - 0.75);
    return ticks;
}

QString AudiobookScrubber::accessibleValue() const {
    if (!model_)
        return QString();
    return formatted(
        localizedString(QStringLiteral("%@ of %@")),
        {spokenPlaybackTime(model_->currentTime()), spokenPlaybackTime(model_->duration())});
}

void AudiobookScrubber::refreshAccessibility() {
    setAccessibleDescription(accessibleValue());
}

void AudiobookScrubber::paintEvent(QPaintEvent*) {
    if (!model_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const double w = width();
    // The model's time can go on changing during a drag; drawing it then would pull the knob away
    // from the pointer.
    const double f = scrubFraction(dragTime_.value_or(model_->currentTime()));
    const double middle = height() / 2.0;
    const QRectF track(0, middle - trackHeight / 2, w, trackHeight);
    zrpaint::fill(painter, track, ZRShape::capsule(), zrcolor::color(ZRColor::ink, 0.12));
    // At least as wide as the track is high, so the fill keeps its round shape at the very start.
    zrpaint::fill(painter, QRectF(0, track.top(), std::max(6.0, w * f), trackHeight),
                  ZRShape::capsule(), zrcolor::color(ZRColor::link));
    for (const double left : tickPositions())
        painter.fillRect(QRectF(left, middle - 5, 1.5, 10), zrcolor::color(ZRColor::inkTertiary));
    // The knob travels over w - knobSide, so at rest it stays inside the bar: with w = 300 its
    // left edge runs from 0 to 284.
    QRectF knob((w - knobSide) * f, middle - knobSide / 2, knobSide, knobSide);
    if (dragTime_) {
        const QPointF centre = knob.center();
        // setSize keeps the top left corner, so the enlarged knob has to be moved back onto its
        // centre.
        knob.setSize(knob.size() * 1.15);
        knob.moveCenter(centre);
    }
    zrpaint::knob(painter, knob, ZRShape::circle(), true);
}

void AudiobookScrubber::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragTime_ = timeAt(event->position().x());
    update();
}

void AudiobookScrubber::mouseMoveEvent(QMouseEvent* event) {
    if (!dragTime_)
        return;
    dragTime_ = timeAt(event->position().x());
    update();
}

void AudiobookScrubber::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves a left-button drag going.
    if (!dragTime_ || event->button() != Qt::LeftButton)
        return;
    const double time = timeAt(event->position().x());
    // The drag ends before the seek goes out, so a repaint that follows the seek draws the model's
    // time again.
    dragTime_.reset();
    update();
    if (actions_.seek)
        actions_.seek(time);
}

// Accessibility actions call this directly, without Qt's filtering of input to disabled widgets,
// hence the check of isEnabled.
void AudiobookScrubber::adjust(double seconds) {
    if (isEnabled() && actions_.skip)
        actions_.skip(seconds);
}

void AudiobookScrubber::keyPressEvent(QKeyEvent* event) {
    // Keypad arrows carry KeypadModifier, as do all arrow keys on macOS. Arrows with Shift,
    // Control or the like go on to QWidget.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Left) {
            if (actions_.skip)
                actions_.skip(-AudiobookPlayerModel::skipStep);
            return;
        }
        if (event->key() == Qt::Key_Right) {
            if (actions_.skip)
                actions_.skip(AudiobookPlayerModel::skipStep);
            return;
        }
        // Swallowed without effect: the event stays accepted, so a parent does not act on it, for
        // example by scrolling.
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            return;
    }
    QWidget::keyPressEvent(event);
}

void AudiobookScrubber::focusInEvent(QFocusEvent* event) {
    ring_->setShown(true);
    QWidget::focusInEvent(event);
}

void AudiobookScrubber::focusOutEvent(QFocusEvent* event) {
    ring_->setShown(false);
    QWidget::focusOutEvent(event);
}

// paintEvent dims a disabled bar, so a change of that state needs a repaint.
void AudiobookScrubber::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace zeto
