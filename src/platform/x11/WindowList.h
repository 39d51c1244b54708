#pragma once
#include <QList>
#include <QVariantMap>
#include <memory>

namespace zeto::x11 {

// The keys of one window-list entry: the owner's process id and name, the window's title (left
// out when it has none), its layer (0 for ordinary windows, higher for floating, panel and menu
// windows), its opacity and its bounds {"X", "Y", "Width", "Height"} in desktop coordinates.
namespace WindowListKeys {
inline constexpr const char* ownerPID = "ownerPID";
inline constexpr const char* ownerName = "ownerName";
inline constexpr const char* name = "name";
inline constexpr const char* layer = "layer";
inline constexpr const char* alpha = "alpha";
inline constexpr const char* bounds = "bounds";
}  // namespace WindowListKeys

// The layers windows are sorted into by their kind.
namespace WindowLayer {
inline constexpr int desktop = -1000;
inline constexpr int normal = 0;
inline constexpr int floating = 3;
inline constexpr int dock = 20;
inline constexpr int notification = 23;
inline constexpr int menu = 101;
}  // namespace WindowLayer

// The windows on screen, front to back, as the window manager lists its clients.
class WindowList {
public:
    virtual ~WindowList() = default;
    virtual QList<QVariantMap> onScreenWindows() = 0;
};

// Over a connection of its own to DISPLAY; without a display the list is empty.
std::unique_ptr<WindowList> makeDesktopWindowList();

}  // namespace zeto::x11
