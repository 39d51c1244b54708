#pragma once
#include <QPointer>
#include <QWidget>

class QEvent;

namespace zeto {

// Whether Tab stops on the widget now.
bool takesTabFocus(const QWidget* widget);

// For a view that makes only some of its widgets: where the last Tab or Shift+Tab from outside
// landed, so the view can move the keyboard to its first or last part instead.
class ZRTabEntry {
public:
    // From an event filter on each widget the focus may land on.
    void note(QObject* watched, QEvent* event);
    // The widget noted and the reason, once; null when the focus did not come by Tab.
    QWidget* take(Qt::FocusReason* reason);
    // While the view moves the focus itself, nothing is noted.
    void moveFocus(QWidget* to, Qt::FocusReason reason);

private:
    QPointer<QWidget> tabbedInto_;
    Qt::FocusReason reason_ = Qt::OtherFocusReason;
    bool moving_ = false;
};

}  // namespace zeto
