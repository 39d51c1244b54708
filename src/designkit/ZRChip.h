#pragma once
#include <optional>

#include "designkit/ZRControl.h"

namespace zeto {

// A compact capsule choice, selected or not (an optional symbol before its text).
class ZRChip : public ZRControl {
    Q_OBJECT
public:
    ZRChip(const QString& text, bool isSelected, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    void setSymbol(const QString& symbol);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    bool isSelected_;
    QString symbol_;
};

}  // namespace zeto
