#pragma once
#include <QSlider>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRBinding.h"

namespace zeto {

class ZRText;

// The slider itself: a continuous track tinted with `link`; assistive technology reads the text
// the owner gives as its value.
class SettingsSliderBar : public QSlider {
    Q_OBJECT
public:
    static constexpr int kSteps = 1000;
    explicit SettingsSliderBar(QWidget* parent = nullptr);
    void setSpokenValue(const QString& text) { spoken_ = text; }
    QString spokenValue() const { return spoken_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString spoken_;
};

// A slider 200 points wide with the caller's readout beside it. Every move is written through the
// binding at once.
class SettingsSlider : public QWidget {
    Q_OBJECT
public:
    // `readout` and `spoken` format the current value (an empty `spoken` speaks the readout).
    SettingsSlider(ZRBinding<double> value, double minimum, double maximum,
                   std::function<QString()> readout, const QString& label,
                   std::function<QString()> spoken = {}, QWidget* parent = nullptr);

    void refresh();
    SettingsSliderBar* slider() const { return slider_; }
    ZRText* readout() const { return readout_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Moves the slider as a drag would.
    void setValue(double value);

private:
    int position(double value) const;
    double valueAt(int position) const;

    ZRBinding<double> value_;
    double minimum_;
    double maximum_;
    std::function<QString()> readoutText_;
    std::function<QString()> spoken_;
    SettingsSliderBar* slider_;
    ZRText* readout_;
    bool refreshing_ = false;
};

}  // namespace zeto
