#pragma once
#include <QString>
#include <functional>

#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"

namespace zeto {

class ZRAnimatedValue;

// The 28-pt round icon button of a cover's corner row.
class LibraryCornerButton : public ZRControl {
    Q_OBJECT
public:
    enum class Tone { neutral, starred, danger };
    struct ToneColors {
        ZRColor icon;
        ZRColor fill;
        std::optional<ZRColor> border;
    };
    static ToneColors colors(Tone tone);

    // `label` is already localised: the tooltip and the accessible name.
    LibraryCornerButton(QString symbol, const QString& label, Tone tone,
                        std::function<void()> action, QWidget* parent = nullptr);
    Tone tone() const { return tone_; }
    QString symbol() const { return symbol_; }
    // The label's opacity in the current state (dimmed while pressed).
    double labelOpacity() const;
    // Hidden buttons keep their place in the row (opacity 0), so the star stays in the corner.
    // A shown button fades in and out along the kit's quick curve.
    void setShownOpacity(double opacity);
    double shownOpacity() const { return shownOpacity_; }
    // What is painted now, on the way to `shownOpacity`.
    double paintedOpacity() const;
    const ZRAnimatedValue& shownAnimation() const { return *shown_; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    ZRShape focusShape() const override { return ZRShape::circle(); }
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override { update(); }

private:
    QString symbol_;
    Tone tone_;
    double shownOpacity_ = 1.0;
    ZRAnimatedValue* shown_;
};

}  // namespace zeto
