/*
 * Serves grabs from a QImage held in memory instead of a display server. Setting pointerAt and
 * failure scripts the answers: a set failure makes layout and grab throw it, while pointer and
 * devicePixelRatio still answer.
 */
#pragma once
#include <QList>
#include <QMutex>

#include "platform/capture/ScreenGrabber.h"

namespace zeto {

// A desktop painted into one image of device pixels, with scripted screens (their ratios in the
// layout); remembers what was grabbed.
class FakeScreenGrabber : public ScreenGrabber {
public:
    FakeScreenGrabber(QImage desktop, screen::ScreenLayout screens)
        : desktop_(std::move(desktop)), layout_(std::move(screens)) {}

    std::optional<QPointF> pointerAt;
    std::optional<ScreenGrabError> failure;

    screen::ScreenLayout layout() override {
        if (failure)
            throw *failure;
        return layout_;
    }
    std::optional<QPointF> pointer() override { return pointerAt; }
    double devicePixelRatio(std::uint32_t displayID) override {
        for (const screen::Screen& s : layout_.screens())
            if (s.displayID == displayID)
                return s.devicePixelRatio;
        return 1.0;
    }
    QImage grab(const QRect& desktop) override {  // device pixels
        QMutexLocker lock(&mutex_);
        // Recorded before the checks, so a grab that throws is listed too.
        grabbed_.append(desktop);
        if (failure)
            throw *failure;
        // The whole rectangle must lie inside: on a desktop 100 pixels wide, one at x 90 with
        // width 20 throws.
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
