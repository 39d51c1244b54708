#pragma once
#include <QWidget>
#include <utility>

#include "designkit/ZRBinding.h"

class QSlider;

namespace zeto {

class ZRText;

// The reading speed of one engine: a slider on tenths of the multiplier, and its readout.
class SetupSpeedRow : public QWidget {
    Q_OBJECT
public:
    SetupSpeedRow(ZRBinding<double> value, std::pair<double, double> range, const QString& label,
                  QWidget* parent = nullptr);
    QSlider* slider() const { return slider_; }
    ZRText* readout() const { return readout_; }
    // Moves the slider as a drag would (position in multiplier units).
    void slide(double position);
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZRBinding<double> value_;
    QSlider* slider_;
    ZRText* readout_;
};

}  // namespace zeto
