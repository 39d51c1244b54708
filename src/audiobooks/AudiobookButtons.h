#pragma once
#include "designkit/ZRControl.h"

class QVariantAnimation;

namespace zeto {

class ZRAnimatedValue;

// The round play/pause button: a 64-pt accent circle with the symbol in the display size.
class AudiobookPlayButton : public ZRControl {
    Q_OBJECT
public:
    explicit AudiobookPlayButton(QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override { return {64, 64}; }
    // The circle's opacity and the scale for the state being drawn.
    double fillOpacity() const;
    double scale() const;

protected:
    ZRShape focusShape() const override { return ZRShape::circle(); }
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override;

private:
    QString symbol_;
    ZRAnimatedValue* hover_;
};

// The other transport buttons: a symbol on a circle that shows only on hover and press.
class AudiobookTransportButton : public ZRControl {
    Q_OBJECT
public:
    enum class Size { medium, small };
    AudiobookTransportButton(const QString& symbol, Size size, QWidget* parent = nullptr);
    Size buttonSize() const { return size_; }
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override;

protected:
    ZRShape focusShape() const override { return ZRShape::circle(); }
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override;

private:
    QString symbol_;
    Size size_;
    ZRAnimatedValue* hover_;
};

}  // namespace zeto
