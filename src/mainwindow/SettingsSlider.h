#pragma once
#include <QList>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRBinding.h"

namespace zeto {

class ZRText;

// The slider itself: a track tinted with `link`; assistive technology reads the text the owner
// gives as its value.
class SettingsSliderBar : public QSlider {
    Q_OBJECT
public:
    explicit SettingsSliderBar(QWidget* parent = nullptr);
    void setSpokenValue(const QString& text) { spoken_ = text; }
    QString spokenValue() const { return spoken_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString spoken_;
};

// A slider 200 points wide with the caller's readout beside it. It moves through stops, one per
// arrow key, so each step changes what the readout shows. Every move is written through the
// binding at once.
class SettingsSlider : public QWidget {
    Q_OBJECT
public:
    // The values the slider stops at, in increasing order; asked again at every refresh.
    using Stops = std::function<QList<double>()>;

    // `readout` and `spoken` format the current value (an empty `spoken` speaks the readout).
    SettingsSlider(ZRBinding<double> value, Stops stops, std::function<QString()> readout,
                   const QString& label, std::function<QString()> spoken = {},
                   QWidget* parent = nullptr);
    // Stops `step` apart from `minimum` to `maximum`.
    SettingsSlider(ZRBinding<double> value, double minimum, double maximum, double step,
                   std::function<QString()> readout, const QString& label,
                   std::function<QString()> spoken = {}, QWidget* parent = nullptr);

    void refresh();
    SettingsSliderBar* slider() const { return slider_; }
    ZRText* readout() const { return readout_; }
    double minimum() const { return stops_.isEmpty() ? 0.0 : stops_.first(); }
    double maximum() const { return stops_.isEmpty() ? 0.0 : stops_.last(); }
    // Moves the slider as a drag would: to the stop nearest the value.
    void setValue(double value);

private:
    int position(double value) const;

    ZRBinding<double> value_;
    Stops stopsOf_;
    QList<double> stops_;
    std::function<QString()> readoutText_;
    std::function<QString()> spoken_;
    SettingsSliderBar* slider_;
    ZRText* readout_;
    bool refreshing_ = false;
};

}  // namespace zeto
