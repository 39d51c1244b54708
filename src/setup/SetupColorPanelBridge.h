#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class QColorDialog;

namespace zeto {

// The shared colour panel (one for the application, left open when a page goes) and the
// reading page's link to it: while attached, every colour the user sets arrives at once; its
// Cancel brings back the colour it was opened with, its OK keeps the last one.
class SetupColorPanelBridge : public QObject {
    Q_OBJECT
public:
    static QColorDialog& sharedPanel();

    std::function<void(const QColor&)> onChange;
    bool isAttached() const { return attached_; }
    // Points the shared panel at this bridge, preset to `color`, and brings it to the front.
    void attach(const QColor& color);
    // The panel's changes no longer arrive; the panel stays on screen.
    void detach();
    // The panel's action.
    void colorChanged(const QColor& color);

private:
    bool attached_ = false;
    QColor original_;
    QMetaObject::Connection connection_;
    QMetaObject::Connection cancelConnection_;
};

}  // namespace zeto
