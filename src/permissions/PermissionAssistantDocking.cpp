/*
 * Pure geometry for docking the panel beside the settings' window. The caller picks a visible
 * frame, asks dockFrame() for a clamped position in it, then passes that result to dockSide().
 * Since y grows upwards, top() is a rectangle's lower edge here.
 */
#include "permissions/PermissionAssistantDocking.h"

#include <algorithm>

namespace zeto::PermissionAssistantDocking {

// With a height of 1080, (100, 50, 400, 300) becomes y = 1080 - 350 = 730; applying it again gives
// 1080 - 1030 = 50.
QRectF dockPanel(const QRectF& r, qreal primaryHeight) {
    return QRectF(r.x(), primaryHeight - (r.y() + r.height()), r.width(), r.height());
}

std::optional<QRectF> visibleFrameForWindow(const std::optional<QRectF>& window,
                                            const QList<ScreenFrames>& screens) {
    if (screens.isEmpty())
        return std::nullopt;
    // The centre is tested against the full frame, but the visible frame is returned. A centre
    // outside every screen falls through to the first one.
    if (window)
        for (const ScreenFrames& screen : screens)
            if (screen.first.contains(window->center()))
                return screen.second;
    return screens.first().second;
}

QRectF clampRect(const QRectF& rect, const QRectF& frame) {
    qreal x = std::min(std::max(rect.left(), frame.left()), frame.right() - rect.width());
    qreal y = std::min(std::max(rect.top(), frame.top()), frame.bottom() - rect.height());
    // A rectangle too big for the frame keeps its left and upper edges inside and overflows to the
    // right and downwards.
    if (rect.width() > frame.width())
        x = frame.left();
    if (rect.height() > frame.height())
        y = frame.bottom() - rect.height();
    return QRectF(x, y, rect.width(), rect.height());
}

QRectF dockFrame(const std::optional<QRectF>& window, const QSizeF& size, const QRectF& frame) {
    // In global coordinates a rectangle's "bottom" (Qt's top + height) is its upper edge.
    QRectF panel(QPointF(), size);
    if (!window) {
        panel.moveTo(frame.right() - size.width() - 40, frame.center().y() - size.height() / 2);
        return clampRect(panel, frame);
    }
    // The panel's upper edge sits 96 below the window's. For a window spanning x 400 to 1200 and y
    // 200 to 900, a 288 x 160 panel in a 1920 x 1080 frame goes to x = 1212, y = 644, as 1212 +
    // 288 fits within 1920.
    const qreal y = window->bottom() - 96 - size.height();
    const qreal right = window->right() + 12;
    const qreal left = window->left() - 12 - size.width();
    if (right + size.width() <= frame.right())
        panel.moveTo(right, y);
    else if (left >= frame.left())
        panel.moveTo(left, y);
    else
        panel.moveTo(window->right() - size.width() - 16, window->top() + 16);
    return clampRect(panel, frame);
}

// Judged from the final, clamped position; half a unit of tolerance absorbs rounding. Without a
// window the answer is overWindow.
PermissionAssistantDock dockSide(const QRectF& panel, const std::optional<QRectF>& window) {
    if (window && panel.left() >= window->right() - 0.5)
        return PermissionAssistantDock::rightOfWindow;
    if (window && panel.right() <= window->left() + 0.5)
        return PermissionAssistantDock::leftOfWindow;
    return PermissionAssistantDock::overWindow;
}

}  // namespace zeto::PermissionAssistantDocking
