#pragma once
#include <QWidget>

namespace zeto {

// A thin capsule bar: 4 pt tall, as wide as its container; the fill never narrower than 4 pt.
class ZRProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ZRProgressBar(double fraction, QWidget* parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    // The fill's width in a bar of `width`.
    static qreal fillWidth(double fraction, qreal width);
    QSize sizeHint() const override { return {40, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_;
};

}  // namespace zeto
