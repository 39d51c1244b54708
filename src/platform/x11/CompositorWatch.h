#pragma once
#include <QObject>
#include <memory>

namespace zeto::x11 {

// Whether a compositing manager runs on the display (it owns _NET_WM_CM_S<screen>), followed as
// compositors start and stop. Translucent windows need one; without it they are shaped instead.
class CompositorWatch : public QObject {
    Q_OBJECT
public:
    virtual bool isCompositing() const = 0;

signals:
    void compositingChanged(bool compositing);
};

// Watches DISPLAY through a connection of its own; without a display it never reports one.
std::unique_ptr<CompositorWatch> makeDesktopCompositorWatch();

}  // namespace zeto::x11
