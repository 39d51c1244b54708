#pragma once
#include <QList>
#include <cstdint>

namespace zeto::x11 {

// The window manager's order of its windows and the one the user works in, as they were at one
// moment, so that windows taken off the screen for a moment come back where they stood. On the
// application's own X connection, main thread only; empty on another platform than X11.
struct Stacking {
    QList<std::uint32_t> bottomToTop;
    std::uint32_t active = 0;

    static Stacking now();
    // Puts each of `windows`, shown again, back below the window that stood just above it (the
    // topmost of them back on top), so stay-on-top windows keep their order among themselves too,
    // and gives the focus back to the window that had it when that was none of them.
    void restore(const QList<std::uint32_t>& windows) const;
};

// Unmaps a window of the application at the server while the toolkit still counts it as shown,
// so that its owner can still hide it meanwhile; false off X11 (nothing done).
bool unmapAtTheServer(std::uint32_t window);

// Whether the server draws the window now: one left on another workspace is not. True off X11.
bool isViewableAtTheServer(std::uint32_t window);

}  // namespace zeto::x11
