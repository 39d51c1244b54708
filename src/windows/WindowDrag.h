#pragma once
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace zeto {

// A press that moves its window with the pointer until release.
class WindowDrag {
public:
    void press(QWidget* view, const QPoint& globalPosition);
    bool move(const QPoint& globalPosition);
    // Whether a press was being tracked.
    bool release();

private:
    QPointer<QWidget> window_;
    QPoint offset_;
};

}  // namespace zeto
