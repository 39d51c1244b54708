/*
 * Converts points and rectangles between the desktop's y-down coordinates, the core's y-up ones
 * and device pixels, and picks the screen that a point or rectangle belongs to. A layout is a
 * snapshot: frames, names and ratios sit in lists that share one index, so a change of screens
 * needs a new layout. The y flip depends on the primary screen's frame, the pixel scaling on the
 * frame and ratio of the screen chosen for the rectangle. Screens handed out carry global frames,
 * so lookups among them take global coordinates.
 */
#include "platform/screen/ScreenCoordinates.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace zeto::screen {

ScreenLayout::ScreenLayout(QList<QRectF> desktopFrames, int primary, QList<QString> names,
                           QList<qreal> ratios)
    : desktop_(std::move(desktopFrames)), names_(std::move(names)), ratios_(std::move(ratios)) {
    // Without screens this is 0 too, which is no valid index then: check for an empty list before
    // using it.
    primary_ = primary >= 0 && primary < desktop_.size() ? primary : 0;
}

ScreenLayout ScreenLayout::current() {
    QList<QRectF> frames;
    QList<QString> names;
    QList<qreal> ratios;
    int primary = 0;
    if (!qGuiApp)
        return {};
    const QScreen* main = QGuiApplication::primaryScreen();
    const auto all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        frames.append(QRectF(all[i]->geometry()));
        names.append(all[i]->name());
        ratios.append(all[i]->devicePixelRatio());
        if (all[i] == main)
            primary = i;
    }
    return ScreenLayout(frames, primary, names, ratios);
}

QRectF ScreenLayout::primaryDesktopFrame() const {
    return desktop_.isEmpty() ? QRectF() : desktop_[primary_];
}

QRectF ScreenLayout::toGlobal(const QRectF& d) const {
    const QRectF p = primaryDesktopFrame();
    // The rectangle's lower edge on the desktop becomes its y. With a primary frame of (0, 0,
    // 1920, 1080), the rectangle (100, 200, 300, 400) gets y = 1080 - (200 + 400) = 480.
    return QRectF(d.x() - p.x(), p.y() + p.height() - (d.y() + d.height()), d.width(), d.height());
}

QRectF ScreenLayout::toDesktop(const QRectF& g) const {
    const QRectF p = primaryDesktopFrame();
    return QRectF(g.x() + p.x(), p.y() + p.height() - (g.y() + g.height()), g.width(), g.height());
}

QPointF ScreenLayout::toGlobal(const QPointF& d) const {
    const QRectF p = primaryDesktopFrame();
    return QPointF(d.x() - p.x(), p.y() + p.height() - d.y());
}

QPointF ScreenLayout::toDesktop(const QPointF& g) const {
    const QRectF p = primaryDesktopFrame();
    return QPointF(g.x() + p.x(), p.y() + p.height() - g.y());
}

// Falls back to 1 for a missing, zero or negative ratio, so the division in fromDevicePixels()
// cannot be by zero.
qreal ScreenLayout::ratio(int index) const {
    const qreal r = index >= 0 && index < ratios_.size() ? ratios_[index] : 1.0;
    return r > 0 ? r : 1.0;
}

QRectF ScreenLayout::deviceFrame(int index) const {
    if (index < 0 || index >= desktop_.size())
        return {};
    const QRectF& f = desktop_[index];
    return QRectF(f.topLeft(), f.size() * ratio(index));
}

// `r` and `frames` must be in the same coordinates, desktop or device. A centre on an edge shared
// by two screens goes to the one listed first, and so does a tie in the overlapping area.
int ScreenLayout::screenIndexFor(const QRectF& r, const QList<QRectF>& frames) const {
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].contains(r.center()))
            return i;
    int best = -1;
    qreal most = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const QRectF common = frames[i].intersected(r);
        if (common.width() * common.height() > most) {
            most = common.width() * common.height();
            best = i;
        }
    }
    return best >= 0 ? best : primary_;
}

QRectF ScreenLayout::toDevicePixels(const QRectF& d, std::optional<std::uint32_t> displayID) const {
    if (desktop_.isEmpty())
        return d;
    // Display IDs are the index plus one, as screens() gives them out: 1 is the first screen. An
    // ID of 0 or past the end falls back to the search.
    const int given = displayID ? int(*displayID) - 1 : -1;
    const int i = given >= 0 && given < desktop_.size() ? given : screenIndexFor(d, desktop_);
    const QPointF origin = desktop_[i].topLeft();
    const qreal r = ratio(i);
    // Only the distance from the screen's corner is scaled. On a screen at (1920, 0) with ratio 2,
    // (2020, 50, 100, 40) becomes (1920 + 100 * 2, 50 * 2, 200, 80) = (2120, 100, 200, 80).
    return QRectF(origin + (d.topLeft() - origin) * r, d.size() * r);
}

QRectF ScreenLayout::fromDevicePixels(const QRectF& p) const {
    if (desktop_.isEmpty())
        return p;
    // The rectangle is in pixels, so the screen is searched among the frames in pixels, while the
    // origin comes from the desktop frame, which has the same corner.
    QList<QRectF> frames;
    for (int i = 0; i < desktop_.size(); ++i) frames.append(deviceFrame(i));
    const int i = screenIndexFor(p, frames);
    const QPointF origin = desktop_[i].topLeft();
    const qreal r = ratio(i);
    return QRectF(origin + (p.topLeft() - origin) / r, p.size() / r);
}

QRectF ScreenLayout::topLeftToGlobal(const QRectF& t) const {
    return flipped(t, primaryHeight());
}

QRectF ScreenLayout::globalToTopLeft(const QRectF& g) const {
    return flipped(g, primaryHeight());
}

QList<Screen> ScreenLayout::screens() const {
    QList<Screen> out;
    for (int i = 0; i < desktop_.size(); ++i)
        out.append(Screen{i < names_.size() ? names_[i] : QString(), toGlobal(desktop_[i]),
                          std::uint32_t(i + 1), ratio(i)});
    return out;
}

std::optional<Screen> ScreenLayout::primaryScreen() const {
    if (desktop_.isEmpty())
        return std::nullopt;
    return screens()[primary_];
}

std::optional<Screen> ScreenLayout::screenContaining(const QPointF& g) const {
    for (const Screen& s : screens()) {
        const QRectF& f = s.frame;
        // Half-open on both axes, so a point on the edge between two adjoining screens belongs to
        // just one. With y upwards, top() is the frame's lower edge.
        if (g.x() >= f.left() && g.x() < f.left() + f.width() && g.y() >= f.top() &&
            g.y() < f.top() + f.height())
            return s;
    }
    return std::nullopt;
}

std::optional<Screen> ScreenLayout::screenFor(const QRectF& g) const {
    if (auto s = screenContaining(g.center()))
        return s;
    // Takes the first screen in list order that is touched, not the one with the largest share.
    for (const Screen& s : screens())
        if (s.frame.intersects(g))
            return s;
    return std::nullopt;
}

std::optional<Screen> ScreenLayout::screenUnderMouse(const QPointF& mouse) const {
    if (auto s = screenContaining(mouse))
        return s;
    return primaryScreen();
}

QPointF ScreenLayout::mouseLocation() const {
    // Qt gives the pointer in desktop coordinates.
    return toGlobal(QPointF(QCursor::pos()));
}

std::optional<Screen> screenUnderMouse() {
    const ScreenLayout layout = ScreenLayout::current();
    return layout.screenUnderMouse(layout.mouseLocation());
}

QRectF flipped(const QRectF& r, qreal h) {
    return QRectF(r.x(), h - r.y() - r.height(), r.width(), r.height());
}

}  // namespace zeto::screen
