#pragma once
#include <QVBoxLayout>

#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"

namespace zeto {

class ZRText;

// The switch's drawing: a 38 × 22 track with its knob.
namespace ZRSwitchTrack {
constexpr int kWidth = 38;
constexpr int kHeight = 22;
// `position` runs from 0 (off, leading) to 1 (on, trailing); `onMix` blends the track colour.
void paint(QPainter& painter, const QRectF& frame, double position, double onMix, bool isOn,
           bool isPressed, bool rightToLeft);
}  // namespace ZRSwitchTrack

// The kit's switch row: the label on the leading side, the switch on the trailing side; a click
// anywhere on the row flips the value. Accessibility sees one check box with the label's text.
class ZRToggle : public ZRControl {
    Q_OBJECT
public:
    explicit ZRToggle(const QString& title, QWidget* parent = nullptr);
    // The label column: the title, and an optional subtitle line under it.
    void setSubtitle(const QString& subtitle);
    ZRText* titleText() const { return title_; }
    ZRText* subtitleText() const { return subtitle_; }
    // Where the switch sits, in this widget's coordinates.
    QRect switchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::capsule(); }
    QRectF focusRect() const override { return QRectF(switchRect()); }
    void controlStateChanged() override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void changeEvent(QEvent* event) override;

private:
    void sync(bool animated);
    QVBoxLayout* column_;
    ZRText* title_;
    ZRText* subtitle_ = nullptr;
    ZRAnimatedValue* position_;
    bool lastOn_ = false;
};

}  // namespace zeto
