#pragma once
#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/x11/Stacking.h"

namespace zeto {

// The application's own windows taken off part of the screen for a capture, and put back when
// this ends: an X server cannot leave one application's windows out of a grab.
class OwnWindowsAside {
public:
    // Hides every shown top-level window of the application that meets `desktopArea` (desktop
    // points). On the main thread, or from any other through it, waiting at most `timeoutMs`:
    // when the main thread does not answer in time nothing is hidden.
    static std::shared_ptr<OwnWindowsAside> takeOff(const QRectF& desktopArea,
                                                    int timeoutMs = 3000);
    ~OwnWindowsAside();
    OwnWindowsAside(const OwnWindowsAside&) = delete;
    OwnWindowsAside& operator=(const OwnWindowsAside&) = delete;

    // The X windows hidden, for the grab to wait until they are off the screen.
    QList<std::uint32_t> windows() const;

    struct Hidden {
        QPointer<QWidget> window;
        QRect geometry;
        bool wasActive = false;
        bool staysOnTop = false;
        bool unmappedAtTheServer = false;
        std::uint32_t windowID = 0;
    };
    class ShownMeanwhile;
    struct Taken {
        QList<Hidden> hidden;
        x11::Stacking stacking;  // as it was before
        std::shared_ptr<ShownMeanwhile> shownMeanwhile;
    };
    explicit OwnWindowsAside(Taken taken) : taken_(std::move(taken)) {}

private:
    Taken taken_;
};

}  // namespace zeto
