#pragma once
#include <QWidget>

namespace zeto {

// Google's four-colour G, drawn into the largest square that fits; fixed colours, never mirrored.
class GoogleMark : public QWidget {
    Q_OBJECT
public:
    explicit GoogleMark(QWidget* parent = nullptr);
    static void paint(QPainter& painter, const QRectF& bounds);
    // The stroke width and the bar for a square of `side`.
    static qreal strokeWidth(qreal side) { return side * 0.2; }
    static QRectF bar(const QRectF& square);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zeto
