#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>

// The one place that flips y. Two conventions meet here:
//  - desktop coordinates: X11 root window / Qt, origin top-left of the root window, y downwards;
//  - global coordinates of the core code: origin bottom-left of the primary screen, y upwards;
//  - device pixels: what the display server counts in. A screen scaled by its device pixel ratio
//    keeps its top-left corner where the desktop coordinates put it (as Qt places it) and spreads
//    its points over `ratio` pixels each from there.
// Accessibility-style "top-left" rectangles (origin at the primary screen's top-left, y downwards)
// are desktop coordinates shifted by the primary screen's origin.
namespace zeto::screen {

struct Screen {
    QString name;
    QRectF frame;  // global coordinates
    std::optional<std::uint32_t> displayID;
    qreal devicePixelRatio = 1.0;
    bool operator==(const Screen&) const = default;
};

class ScreenLayout {
public:
    ScreenLayout() = default;
    // Screens as desktop rectangles; `primary` indexes into them (clamped; -1 or out of range:
    // first). `ratios`: device pixels per point of each screen (1 where none is given).
    ScreenLayout(QList<QRectF> desktopFrames, int primary, QList<QString> names = {},
                 QList<qreal> ratios = {});

    // The layout of the running application's screens (Qt's screen list).
    static ScreenLayout current();

    bool isEmpty() const { return desktop_.isEmpty(); }
    QRectF primaryDesktopFrame() const;
    // Height of the primary screen, 0 without screens.
    qreal primaryHeight() const { return primaryDesktopFrame().height(); }

    QRectF toGlobal(const QRectF& desktop) const;
    QRectF toDesktop(const QRectF& global) const;
    QPointF toGlobal(const QPointF& desktop) const;
    QPointF toDesktop(const QPointF& global) const;

    // Between desktop coordinates and device pixels, through the given display or else the
    // screen holding the rectangle's centre (else the one holding most of it, else the primary).
    QRectF toDevicePixels(const QRectF& desktop,
                          std::optional<std::uint32_t> displayID = std::nullopt) const;
    QRectF fromDevicePixels(const QRectF& device) const;
    // A screen's frame in device pixels; an empty rectangle for an index it does not have.
    QRectF deviceFrame(int index) const;

    // Rectangles whose origin is the primary screen's top-left corner, y downwards.
    QRectF topLeftToGlobal(const QRectF& topLeft) const;
    QRectF globalToTopLeft(const QRectF& global) const;

    // Every screen with its frame in global coordinates, in Qt's order.
    QList<Screen> screens() const;
    std::optional<Screen> primaryScreen() const;
    // The screen containing the point (left/bottom edges inside, right/top outside).
    std::optional<Screen> screenContaining(const QPointF& global) const;
    // The screen containing the rectangle's centre, else the first that intersects it.
    std::optional<Screen> screenFor(const QRectF& global) const;
    // The screen a pointer at `mouse` is on: the one containing it, else the primary one (an
    // application without windows has no screen of its own focus), else none.
    std::optional<Screen> screenUnderMouse(const QPointF& mouse) const;
    // Where the pointer is now, in this layout's global coordinates.
    QPointF mouseLocation() const;

private:
    QList<QRectF> desktop_;
    int screenIndexFor(const QRectF& desktop, const QList<QRectF>& frames) const;
    qreal ratio(int index) const;

    QList<QString> names_;
    QList<qreal> ratios_;
    int primary_ = 0;
};

// The running application's screen under the pointer.
std::optional<Screen> screenUnderMouse();

// Flip with a given primary height H: (x, H - y - h, w, h). Its own inverse.
QRectF flipped(const QRectF& rect, qreal primaryHeight);

}  // namespace zeto::screen
