#pragma once
#include <QList>
#include <QWidget>
#include <optional>

#include "designkit/ZRBinding.h"

namespace zeto {

class ZRButton;
class ZRChip;
class ZRText;

// The reading-speed multiplier between Slower and Faster, preset chips under it and, when known,
// the reading time left. Holds no state: the value lives in the caller's binding.
class ZRSpeedControl : public QWidget {
    Q_OBJECT
public:
    struct Range {
        double lower;
        double upper;
    };
    ZRSpeedControl(ZRBinding<double> value, Range range, double step, QList<double> presets,
                   std::optional<double> timeRemaining, QWidget* parent = nullptr);

    // One Slower/Faster press (or accessibility decrement/increment): snap to the step grid, clamp.
    void adjust(double delta);
    void increment() { adjust(step_); }
    void decrement() { adjust(-step_); }
    // Redraws from the binding (after the owner changed the value).
    void refresh();
    // The reading time left as it is now (the owner's speed or position changed); none hides it.
    void setTimeRemaining(std::optional<double> seconds);

    // The number form shown by the readout and the chips: the multiplier and "×", isolated.
    static QString readout(double multiplier);
    // The multiplier with at most two decimals and no trailing zeros (1, 1.25, 1.5).
    static QString multiplierText(double multiplier);
    // The spoken form: "Normal speed" or "%@ times".
    static QString spokenLabel(double multiplier);
    // "%@ left at this speed" with the positional time.
    static QString timeLine(double seconds);

    ZRButton* slowerButton() const { return slower_; }
    ZRButton* fasterButton() const { return faster_; }
    const QList<ZRChip*>& chips() const { return chips_; }
    ZRText* readoutText() const { return readout_; }
    ZRText* timeText() const { return time_; }

private:
    ZRBinding<double> value_;
    Range range_;
    double step_;
    QList<double> presets_;
    ZRButton* slower_;
    ZRButton* faster_;
    ZRText* readout_;
    ZRText* time_ = nullptr;
    QList<ZRChip*> chips_;
    QList<double> chipValues_;
};

}  // namespace zeto
