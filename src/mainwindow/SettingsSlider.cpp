/*
 * Puts a slider over a list of numeric stops and shows the current value as text beside it. The
 * slider holds only integer positions, which index stops_; the real value lives behind the
 * binding. A move writes the stop through the binding, and refresh() then reads everything back,
 * so the control shows what was stored. The bar paints itself and hands its spoken text to
 * assistive technology through its own accessible interface.
 */
#include "mainwindow/SettingsSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {

class SliderAccessible : public QAccessibleWidget {
public:
    explicit SliderAccessible(SettingsSliderBar* bar)
        : QAccessibleWidget(bar, QAccessible::Slider) {}
    QString text(QAccessible::Text t) const override {
        // Replaces the value alone; other texts, such as the name, come from the base class. The
        // cast holds because the constructor accepts nothing but a SettingsSliderBar.
        if (t == QAccessible::Value)
            return static_cast<SettingsSliderBar*>(widget())->spokenValue();
        return QAccessibleWidget::text(t);
    }
};

// Returning null for other objects leaves them to the remaining factories and to Qt's own
// handling.
QAccessibleInterface* sliderFactory(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<SettingsSliderBar*>(object))
        return new SliderAccessible(bar);
    return nullptr;
}

}  // namespace

SettingsSliderBar::SettingsSliderBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // The static initialiser runs once, with the first bar, so the factory is installed a single
    // time however many sliders exist.
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedSize(200, 20);
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsSliderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    constexpr qreal knob = 16;
    const qreal span = width() - knob;
    // An empty range, as with a single stop, would divide by zero; the knob then rests at the
    // start.
    const double fraction =
        maximum() > minimum() ? double(value() - minimum()) / double(maximum() - minimum()) : 0.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The knob's centre travels between half a knob from each edge, so the knob is never cut off.
    // At 200 wide the span is 184: a fraction of 0.25 puts the centre at 8 + 46 = 54, or at 8 +
    // 138 = 146 from right to left.
    const qreal centre = knob / 2 + (rtl ? (1.0 - fraction) : fraction) * span;
    const QRectF track(knob / 2, height() / 2.0 - 2, span, 4);
    zrpaint::fill(painter, track, ZRShape::capsule(), zrcolor::color(ZRColor::separator));
    QRectF filled = track;
    if (rtl)
        filled.setLeft(centre);
    else
        filled.setRight(centre);
    zrpaint::fill(painter, filled, ZRShape::capsule(), zrcolor::color(ZRColor::link));
    const QRectF handle(centre - knob / 2, (height() - knob) / 2.0, knob, knob);
    zrpaint::knob(painter, handle, ZRShape::circle(), true);
    if (hasFocus())
        zrpaint::focusRing(painter, handle, ZRShape::circle());
}

SettingsSlider::SettingsSlider(ZRBinding<double> value, Stops stops,
                               std::function<QString()> readout, const QString& label,
                               std::function<QString()> spoken, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      stopsOf_(std::move(stops)),
      readoutText_(std::move(readout)),
      spoken_(std::move(spoken)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    slider_ = new SettingsSliderBar(this);
    slider_->setAccessibleName(label);
    row->addWidget(slider_, 0, Qt::AlignVCenter);
    readout_ = new ZRText(QString(), ZRTextStyle::mono, ZRColor::ink, this);
    readout_->setMinimumWidth(44);
    readout_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The slider carries the value; the readout is not read on its own.
    readout_->setAccessibleName(QString());
    readout_->setAccessibleDescription(QString());
    row->addWidget(readout_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // Changes made by refresh() itself must not be written back through the binding.
        if (refreshing_ || position < 0 || position >= stops_.size())
            return;
        if (value_.set)
            value_.set(stops_[position]);
        // Reads the value back, so a setter that adjusts or ignores the value moves the knob to
        // what is stored.
        refresh();
    });
    refresh();
}

SettingsSlider::SettingsSlider(ZRBinding<double> value, double minimum, double maximum, double step,
                               std::function<QString()> readout, const QString& label,
                               std::function<QString()> spoken, QWidget* parent)
    : SettingsSlider(
          std::move(value),
          [minimum, maximum, step] {
              // The range is divided evenly into a whole number of steps, so the last stop lands
              // on the maximum and rounding does not add up. From 0 to 1 with step 0.3, 3.33
              // rounds to 3 and the stops are 0, 1/3, 2/3 and 1. A step of zero or less leaves
              // just the two ends.
              const int count =
                  step > 0 ? std::max(1, int(std::lround((maximum - minimum) / step))) : 1;
              QList<double> stops;
              for (int i = 0; i <= count; ++i)
                  stops << minimum + (maximum - minimum) * double(i) / count;
              return stops;
          },
          std::move(readout), label, std::move(spoken), parent) {}

// Index of the nearest stop, or 0 when there are none. A tie goes to the earlier stop: with stops
// 0, 10 and 20, the value 15 gives index 1.
int SettingsSlider::position(double value) const {
    int nearest = 0;
    for (int i = 1; i < stops_.size(); ++i)
        if (std::abs(stops_[i] - value) < std::abs(stops_[nearest] - value))
            nearest = i;
    return nearest;
}

// Goes through valueChanged, so the binding receives the nearest stop rather than the given value.
// If the slider is already at that position, nothing is written.
void SettingsSlider::setValue(double value) {
    slider_->setValue(position(value));
}

// The stops come first, because both the range and position() depend on them. The flag covers
// setRange() as well as setValue(), since narrowing the range can move the slider too.
void SettingsSlider::refresh() {
    refreshing_ = true;
    stops_ = stopsOf_ ? stopsOf_() : QList<double>();
    const int last = std::max<int>(0, int(stops_.size()) - 1);
    slider_->setRange(0, last);
    slider_->setSingleStep(1);
    // A tenth of the range, but at least one stop: 101 stops give a page step of 10, and 6 stops
    // give 1.
    slider_->setPageStep(std::max(1, last / 10));
    if (value_.get)
        slider_->setValue(position(value_.get()));
    refreshing_ = false;
    const QString text = readoutText_ ? readoutText_() : QString();
    readout_->setText(text);
    const QString spoken = spoken_ ? spoken_() : QString();
    slider_->setSpokenValue(spoken.isEmpty() ? text : spoken);
}

}  // namespace zeto
