#include "designkit/ZRSpeedControl.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {
const QChar kIsolate(0x2066), kPopIsolate(0x2069);

QString positional(double seconds) {
    const qint64 total = static_cast<qint64>(std::llround(seconds > 0 ? seconds : 0));
    const qint64 h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    if (seconds >= 3600)
        return QString::asprintf("%02lld:%02lld:%02lld", h, m, s);
    return QString::asprintf("%02lld:%02lld", total / 60, s);
}
// The readout is one adjustable element: "Speed", its spoken value, increment and decrement.
class SpeedReadout : public ZRText {
public:
    SpeedReadout(ZRSpeedControl* control)
        : ZRText(QString(), ZRTextStyle::display, ZRColor::ink, control), control_(control) {}
    ZRSpeedControl* control() const { return control_; }

private:
    ZRSpeedControl* control_;
};

class SpeedReadoutAccessible : public QAccessibleWidget {
public:
    explicit SpeedReadoutAccessible(SpeedReadout* readout)
        : QAccessibleWidget(readout, QAccessible::Slider) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return localizedString(QStringLiteral("Speed"));
        if (t == QAccessible::Value)
            return readout()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (name == increaseAction())
            readout()->control()->increment();
        if (name == decreaseAction())
            readout()->control()->decrement();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    SpeedReadout* readout() const { return static_cast<SpeedReadout*>(widget()); }
};

QAccessibleInterface* speedReadoutFactory(const QString&, QObject* object) {
    if (auto* readout = dynamic_cast<SpeedReadout*>(object))
        return new SpeedReadoutAccessible(readout);
    return nullptr;
}

}  // namespace

QString ZRSpeedControl::multiplierText(double multiplier) {
    const double rounded = std::round(multiplier * 100) / 100;
    QString text = QString::asprintf("%.2f", rounded);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString ZRSpeedControl::readout(double multiplier) {
    return kIsolate + multiplierText(multiplier) + QChar(0x00D7) + kPopIsolate;
}

QString ZRSpeedControl::spokenLabel(double multiplier) {
    const QString text = multiplierText(multiplier);
    if (text == QLatin1String("1"))
        return localizedString(QStringLiteral("Normal speed"));
    return formatted(localizedString(QStringLiteral("%@ times")), {text});
}

QString ZRSpeedControl::timeLine(double seconds) {
    const QString time = kIsolate + positional(seconds) + kPopIsolate;
    return withDirectionMark(
        formatted(localizedString(QStringLiteral("%@ left at this speed")), {time}));
}

ZRSpeedControl::ZRSpeedControl(ZRBinding<double> value, Range range, double step,
                               QList<double> presets, std::optional<double> timeRemaining,
                               QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      range_(range),
      step_(step),
      presets_(std::move(presets)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* adjustRow = new QHBoxLayout();
    adjustRow->setSpacing(16);
    slower_ = new ZRButton(QString(), ZRButtonKind::secondary, ZRButtonSize::regular, this);
    slower_->setSymbol(QString::fromLatin1(sym::minus));
    slower_->setLabelStyle(ZRTextStyle::headline);
    slower_->setAccessibleName(localizedString(QStringLiteral("Slower")));
    faster_ = new ZRButton(QString(), ZRButtonKind::secondary, ZRButtonSize::regular, this);
    faster_->setSymbol(QString::fromLatin1(sym::plus));
    faster_->setLabelStyle(ZRTextStyle::headline);
    faster_->setAccessibleName(localizedString(QStringLiteral("Faster")));
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(speedReadoutFactory);
        return true;
    }();
    (void)factoryInstalled;
    readout_ = new SpeedReadout(this);
    readout_->setStyle(ZRTextStyle::display, QFont::DemiBold);
    readout_->setAlignment(Qt::AlignCenter);
    readout_->setMinimumWidth(96);
    readout_->setAccessibleName(localizedString(QStringLiteral("Speed")));
    adjustRow->addStretch();
    adjustRow->addWidget(slower_, 0, Qt::AlignVCenter);
    adjustRow->addWidget(readout_, 0, Qt::AlignVCenter);
    adjustRow->addWidget(faster_, 0, Qt::AlignVCenter);
    adjustRow->addStretch();
    stack->addLayout(adjustRow);
    connect(slower_, &QAbstractButton::clicked, this, [this] { adjust(-step_); });
    connect(faster_, &QAbstractButton::clicked, this, [this] { adjust(step_); });

    auto* presetRow = new QHBoxLayout();
    presetRow->setSpacing(8);
    presetRow->addStretch();
    for (double preset : presets_) {
        if (preset < range_.lower || preset > range_.upper)
            continue;
        auto* chip = new ZRChip(readout(preset), false, this);
        chip->setAccessibleName(spokenLabel(preset));
        connect(chip, &QAbstractButton::clicked, this, [this, preset] {
            if (value_.set)
                value_.set(preset);
            refresh();
        });
        chips_.append(chip);
        chipValues_.append(preset);
        presetRow->addWidget(chip);
    }
    presetRow->addStretch();
    stack->addLayout(presetRow);

    setTimeRemaining(timeRemaining);
    refresh();
}

void ZRSpeedControl::setTimeRemaining(std::optional<double> seconds) {
    if (!seconds) {
        if (time_)
            time_->hide();
        return;
    }
    if (!time_) {
        time_ = new ZRText(QString(), ZRTextStyle::callout, ZRColor::inkSecondary, this);
        time_->setAlignment(Qt::AlignCenter);
        layout()->addWidget(time_);
    }
    time_->setText(timeLine(*seconds));
    time_->show();
}

void ZRSpeedControl::adjust(double delta) {
    if (!value_.get || !value_.set)
        return;
    double v = value_.get() + delta;
    v = step_ * std::round(v / step_);
    if (v <= range_.lower)
        v = range_.lower;
    if (range_.upper < v)
        v = range_.upper;
    value_.set(v);
    refresh();
}

void ZRSpeedControl::refresh() {
    const double v = value_.get ? value_.get() : 1.0;
    readout_->setText(readout(v));
    readout_->setAccessibleDescription(spokenLabel(v));
    slower_->setEnabled(!(v <= range_.lower + step_ * 0.5));
    faster_->setEnabled(!(range_.upper - step_ * 0.5 <= v));
    for (qsizetype i = 0; i < chips_.size(); ++i) {
        const bool selected = std::abs(v - chipValues_[i]) < step_ * 0.5;
        chips_[i]->setSelected(selected);
    }
}

}  // namespace zeto
