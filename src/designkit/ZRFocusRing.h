#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "designkit/ZRPaint.h"

namespace zeto {

// The kit's focus ring around a control, drawn in the control's parent so it can lie 3.5 pt
// outside the control; it never takes clicks.
class ZRFocusRing : public QWidget {
    Q_OBJECT
public:
    // `outline` gives the shape and the rect (in the control's coordinates) the ring surrounds.
    using Outline = std::function<std::pair<ZRShape, QRectF>()>;
    ZRFocusRing(QWidget* control, Outline outline);
    void setShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    QPointer<QWidget> control_;
    Outline outline_;
    bool shown_ = false;
};

}  // namespace zeto
