#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <utility>

namespace zeto {

// Where the assistant panel sits beside the desktop settings' window.
enum class PermissionAssistantDock { rightOfWindow, leftOfWindow, overWindow };

// The panel's placement. Rectangles are global coordinates (origin at the primary screen's
// bottom-left corner, y upwards) unless said otherwise.
namespace PermissionAssistantDocking {

// A window-list rectangle (top-left origin) in global coordinates, for a primary screen
// `primaryHeight` high: (x, H − maxY, width, height). Its own inverse.
QRectF dockPanel(const QRectF& windowListBounds, qreal primaryHeight);

// A screen as its frame and its visible frame.
using ScreenFrames = std::pair<QRectF, QRectF>;
// The visible frame of the screen holding the window's centre, else of the first screen; none
// without screens.
std::optional<QRectF> visibleFrameForWindow(const std::optional<QRectF>& window,
                                            const QList<ScreenFrames>& screens);
// Moves the rectangle, keeping its size, into the visible frame.
QRectF clampRect(const QRectF& rect, const QRectF& visibleFrame);
// The panel beside the window (right, else left, else over its bottom-right corner), or at the
// right of the visible frame without a window; always inside the visible frame.
QRectF dockFrame(const std::optional<QRectF>& window, const QSizeF& panelSize,
                 const QRectF& visibleFrame);
PermissionAssistantDock dockSide(const QRectF& panel, const std::optional<QRectF>& window);

}  // namespace PermissionAssistantDocking

}  // namespace zeto
