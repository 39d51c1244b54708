#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

class QColorDialog;

namespace zeto {

// The shared colour panel (one for the application, left open when a page goes) and the
// reading page's link to it: while attached, every colour the user sets arrives at once.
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
    QMetaObject::Connection connection_;
};

}  // namespace zeto
