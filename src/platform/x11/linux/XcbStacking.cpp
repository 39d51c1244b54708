/*
 * Records the stacking order and the active window from properties on the root window, and later
 * asks the window manager to put chosen windows back into that order. It works on Qt's connection,
 * borrowed for each call and not closed here. When Qt isn't running on X11 there is no connection,
 * so the record is empty and restoring does nothing.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>
#include <memory>

#include "platform/x11/Stacking.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {
namespace {

constexpr std::uint32_t kSourcePager = 2;  // a pager's requests are honoured, not second-guessed
constexpr std::uint32_t kStackAbove = 0;
constexpr std::uint32_t kStackBelow = 1;

xcb_connection_t* qtConnection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    return internAtom(c, name);
}

// The request's limit counts 32-bit units, so at most 4096 ids are read, while the reply's length
// is in bytes: 12 bytes give 3 ids. A missing property or a failed request gives an empty list.
QList<std::uint32_t> windowsOf(xcb_connection_t* c, const char* property) {
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), atom(c, property), XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    QList<std::uint32_t> out;
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) out.append(ids[i]);
    }
    return out;
}

// The event goes to the root window under the masks a window manager selects there; the window it
// concerns is named only inside the message.
void send(xcb_connection_t* c, xcb_window_t window, const char* type,
          std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, type);
    for (int i = 0; i < 5; ++i) message.data.data32[i] = data[std::size_t(i)];
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

}  // namespace

Stacking Stacking::now() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return {};
    const QList<std::uint32_t> active = windowsOf(c, "_NET_ACTIVE_WINDOW");
    return {windowsOf(c, "_NET_CLIENT_LIST_STACKING"), active.isEmpty() ? 0 : active.first()};
}

void Stacking::restore(const QList<std::uint32_t>& windows) const {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    // Sent after the maps on the same connection, so the window manager has the windows again
    // when it reads these. From the top down, each goes under a window already where it was.
    QList<std::uint32_t> placed;
    for (qsizetype at = bottomToTop.size() - 1; at >= 0; --at) {
        const std::uint32_t w = bottomToTop[at];
        if (!windows.contains(w))
            continue;
        // With A B C D from the bottom up and B and C to restore, C goes below D, then B below C,
        // which is placed by then. A window with nothing recorded above it finds no sibling and
        // goes to the top.
        std::uint32_t sibling = XCB_NONE;
        for (qsizetype above = at + 1; above < bottomToTop.size() && sibling == XCB_NONE; ++above)
            if (!windows.contains(bottomToTop[above]) || placed.contains(bottomToTop[above]))
                sibling = bottomToTop[above];
        if (sibling != XCB_NONE)
            send(c, w, "_NET_RESTACK_WINDOW", {kSourcePager, sibling, kStackBelow, 0, 0});
        else
            send(c, w, "_NET_RESTACK_WINDOW", {kSourcePager, XCB_NONE, kStackAbove, 0, 0});
        placed.append(w);
    }
    // Activation is asked for only when the recorded window is outside the restored set; 0 means
    // none was recorded.
    if (active != 0 && !windows.contains(active))
        send(c, active, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(c);
}

// True means the request was sent, not that the server carried it out.
bool unmapAtTheServer(std::uint32_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || window == 0)
        return false;
    xcb_unmap_window(c, window);
    xcb_flush(c);
    return true;
}

// False needs a reply that says so: with no connection, a zero id or a failed request the window
// counts as viewable.
bool isViewableAtTheServer(std::uint32_t window) {
    xcb_connection_t* c = qtConnection();
    if (!c || window == 0)
        return true;
    auto reply =
        own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return !reply || reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace zeto::x11
