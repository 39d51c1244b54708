#pragma once
#include <QColor>
#include <functional>
#include <optional>

#include "setup/SetupCardButton.h"

namespace zeto {

// One highlight colour to choose: a 24-pt dot (or the palette symbol for a custom colour not yet
// chosen), checked and ringed in the accent when selected; 30 × 30 pt in all.
class SetupSwatch : public SetupCardButton {
    Q_OBJECT
public:
    SetupSwatch(std::optional<QColor> color, bool isSelected, const QString& label,
                std::function<void()> action, QWidget* parent = nullptr);
    bool isSelected() const { return isSelected_; }
    const std::optional<QColor>& color() const { return color_; }
    QSize sizeHint() const override { return {30, 30}; }
    QSize minimumSizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> color_;
    bool isSelected_;
};

}  // namespace zeto
