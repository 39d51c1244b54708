#pragma once
#include <QList>
#include <QMutex>

#include "platform/capture/ScreenGrabber.h"

namespace zeto {

// A desktop painted into one image, with scripted screens; remembers what was grabbed.
class FakeScreenGrabber : public ScreenGrabber {
public:
    FakeScreenGrabber(QImage desktop, screen::ScreenLayout screens)
        : desktop_(std::move(desktop)), layout_(std::move(screens)) {}

    std::optional<QPointF> pointerAt;
    double ratio = 1.0;
    std::optional<ScreenGrabError> failure;

    screen::ScreenLayout layout() override {
        if (failure)
            throw *failure;
        return layout_;
    }
    std::optional<QPointF> pointer() override { return pointerAt; }
    double devicePixelRatio(std::uint32_t) override { return ratio; }
    QImage grab(const QRect& desktop) override {
        QMutexLocker lock(&mutex_);
        grabbed_.append(desktop);
        if (failure)
            throw *failure;
        if (!desktop_.rect().contains(desktop))
            throw ScreenGrabError(false, "BadMatch: the rectangle is outside the desktop");
        return desktop_.copy(desktop);
    }
    QList<QRect> grabbed() const {
        QMutexLocker lock(&mutex_);
        return grabbed_;
    }

private:
    QImage desktop_;
    screen::ScreenLayout layout_;
    mutable QMutex mutex_;
    QList<QRect> grabbed_;
};

}  // namespace zeto
