#include "platform/screen/ScreenCoordinates.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace zeto::screen {

ScreenLayout::ScreenLayout(QList<QRectF> desktopFrames, int primary, QList<QString> names)
    : desktop_(std::move(desktopFrames)), names_(std::move(names)) {
    primary_ = primary >= 0 && primary < desktop_.size() ? primary : 0;
}

ScreenLayout ScreenLayout::current() {
    QList<QRectF> frames;
    QList<QString> names;
    int primary = 0;
    if (!qGuiApp)
        return {};
    const QScreen* main = QGuiApplication::primaryScreen();
    const auto all = QGuiApplication::screens();
    for (int i = 0; i < all.size(); ++i) {
        frames.append(QRectF(all[i]->geometry()));
        names.append(all[i]->name());
        if (all[i] == main)
            primary = i;
    }
    return ScreenLayout(frames, primary, names);
}

QRectF ScreenLayout::primaryDesktopFrame() const {
    return desktop_.isEmpty() ? QRectF() : desktop_[primary_];
}

QRectF ScreenLayout::toGlobal(const QRectF& d) const {
    const QRectF p = primaryDesktopFrame();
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
                          std::uint32_t(i + 1)});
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
        if (g.x() >= f.left() && g.x() < f.left() + f.width() && g.y() >= f.top() &&
            g.y() < f.top() + f.height())
            return s;
    }
    return std::nullopt;
}

std::optional<Screen> ScreenLayout::screenFor(const QRectF& g) const {
    if (auto s = screenContaining(g.center()))
        return s;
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
