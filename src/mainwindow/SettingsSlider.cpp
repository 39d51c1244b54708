#include "mainwindow/SettingsSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionSlider>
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
        if (t == QAccessible::Value)
            return static_cast<SettingsSliderBar*>(widget())->spokenValue();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* sliderFactory(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<SettingsSliderBar*>(object))
        return new SliderAccessible(bar);
    return nullptr;
}

}  // namespace

SettingsSliderBar::SettingsSliderBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setRange(0, kSteps);
    setFixedSize(200, 20);
    setFocusPolicy(Qt::StrongFocus);
}

void SettingsSliderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    constexpr qreal knob = 16;
    const qreal span = width() - knob;
    const double fraction =
        maximum() > minimum() ? double(value() - minimum()) / double(maximum() - minimum()) : 0.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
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

SettingsSlider::SettingsSlider(ZRBinding<double> value, double minimum, double maximum,
                               std::function<QString()> readout, const QString& label,
                               std::function<QString()> spoken, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      minimum_(minimum),
      maximum_(maximum),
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
        if (refreshing_)
            return;
        if (value_.set)
            value_.set(valueAt(position));
        refresh();
    });
    refresh();
}

int SettingsSlider::position(double value) const {
    if (maximum_ <= minimum_)
        return 0;
    const double fraction = std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * SettingsSliderBar::kSteps));
}

double SettingsSlider::valueAt(int position) const {
    return minimum_ + (maximum_ - minimum_) * double(position) / SettingsSliderBar::kSteps;
}

void SettingsSlider::setValue(double value) {
    slider_->setValue(position(value));
}

void SettingsSlider::refresh() {
    if (value_.get) {
        refreshing_ = true;
        slider_->setValue(position(value_.get()));
        refreshing_ = false;
    }
    const QString text = readoutText_ ? readoutText_() : QString();
    readout_->setText(text);
    const QString spoken = spoken_ ? spoken_() : QString();
    slider_->setSpokenValue(spoken.isEmpty() ? text : spoken);
}

}  // namespace zeto
