#pragma once
#include <QPainterPath>
#include <QWidget>

namespace zeto {

// The lamed's outline: one closed polygon of 81 points, 0.559 h wide, touching the top and the
// bottom of the rect, centred horizontally.
namespace ZRLamedShape {
QPainterPath path(const QRectF& rect);
}

// The application's mark at any size: a deep-blue tile with a cream lamed over a gold bar. Its
// colours do not follow the appearance and it is never mirrored.
class ZRBrandMark : public QWidget {
    Q_OBJECT
public:
    explicit ZRBrandMark(qreal size, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static void paint(QPainter& painter, const QRectF& frame);

    struct Layout {
        QRectF tile;
        qreal cornerRadius;
        QRectF letter;
        QRectF bar;
    };
    static Layout layout(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal size_;
};

}  // namespace zeto
