/*
 * Lists the desktop's viewable windows from front to back, each as a map with its owner, title,
 * layer, opacity and bounds. The ids come from the window manager's lists on the root window, or
 * from the root's children when both lists are empty. Each id is then described through separate
 * round trips to the server, and one that fails a check is left out. Nothing is cached between
 * calls except what the atom table holds, so each call reads the desktop again.
 */
#include <xcb/xcb.h>

#include <QHash>
#include <QRect>
#include <cstdlib>
#include <cstring>

#include "platform/x11/DesktopEntries.h"
#include "platform/x11/WindowList.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {
namespace {

class XcbWindowList final : public WindowList {
public:
    XcbWindowList() {
        int screenNumber = 0;
        c_ = openXcbConnection(&screenNumber);
        if (!c_)
            return;
        const xcb_screen_t* screen = xcbScreen(c_, screenNumber);
        // A root of 0 makes onScreenWindows() return an empty list, the same as having no
        // connection.
        root_ = screen ? screen->root : 0;
    }
    ~XcbWindowList() override {
        if (c_)
            xcb_disconnect(c_);
    }

    QList<QVariantMap> onScreenWindows() override {
        QList<QVariantMap> out;
        if (!c_ || !root_)
            return out;
        QList<xcb_window_t> clients = windowArray(root_, atom("_NET_CLIENT_LIST_STACKING"));
        if (clients.isEmpty())
            clients = windowArray(root_, atom("_NET_CLIENT_LIST"));
        if (clients.isEmpty())
            clients = rootChildren();
        // The lists run bottom to top.
        for (auto it = clients.crbegin(); it != clients.crend(); ++it)
            if (auto entry = describe(*it))
                out.append(*entry);
        return out;
    }

private:
    xcb_atom_t atom(const char* name) { return atoms_.get(c_, name); }

    // The length argument counts 4-byte units, so up to 256 KiB is read and anything longer is cut
    // there. Format 0 in the reply means the window doesn't have the property. A property of
    // another type than the one asked for comes back without data, so callers get an empty array
    // then too.
    QByteArray property(xcb_window_t w, xcb_atom_t p, xcb_atom_t type) {
        if (p == XCB_NONE)
            return {};
        auto r = own(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, p, type, 0, 1 << 16), nullptr));
        if (!r || r->format == 0)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                          xcb_get_property_value_length(r.get()));
    }

    // Only whole 32-bit values are copied: 10 bytes of data give 2 values and the last 2 bytes are
    // dropped. Callers must check for an empty result before taking the first value.
    QList<quint32> cardinals(xcb_window_t w, xcb_atom_t p, xcb_atom_t type) {
        const QByteArray data = property(w, p, type);
        QList<quint32> values(data.size() / 4);
        if (!values.isEmpty())
            memcpy(values.data(), data.constData(), values.size() * 4);
        return values;
    }

    QList<xcb_window_t> windowArray(xcb_window_t w, xcb_atom_t p) {
        QList<xcb_window_t> out;
        for (quint32 v : cardinals(w, p, XCB_ATOM_WINDOW)) out.append(v);
        return out;
    }

    // Override-redirect windows, such as menus and tooltips that bypass the window manager, are
    // skipped here. A child destroyed since the tree was read has no attributes reply and is
    // skipped as well.
    QList<xcb_window_t> rootChildren() {
        QList<xcb_window_t> out;
        auto t = own(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
        if (!t)
            return out;
        const xcb_window_t* children = xcb_query_tree_children(t.get());
        for (int i = 0; i < xcb_query_tree_children_length(t.get()); ++i) {
            auto a = own(xcb_get_window_attributes_reply(
                c_, xcb_get_window_attributes(c_, children[i]), nullptr));
            if (a && !a->override_redirect)
                out.append(children[i]);
        }
        return out;
    }

    // The types are taken in the order the window lists them, and the first that matches a
    // returning case decides. Utility and toolbar only set the floating layer and let the search
    // go on, so a window typed utility and then dock ends up as dock. The above state is looked at
    // only when no case returned, so a desktop window keeps its layer even when marked above.
    int layerOf(xcb_window_t w) {
        int layer = WindowLayer::normal;
        for (quint32 type : cardinals(w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)) {
            if (type == atom("_NET_WM_WINDOW_TYPE_DESKTOP"))
                return WindowLayer::desktop;
            if (type == atom("_NET_WM_WINDOW_TYPE_DOCK"))
                return WindowLayer::dock;
            if (type == atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"))
                return WindowLayer::notification;
            if (type == atom("_NET_WM_WINDOW_TYPE_MENU") ||
                type == atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU") ||
                type == atom("_NET_WM_WINDOW_TYPE_POPUP_MENU") ||
                type == atom("_NET_WM_WINDOW_TYPE_TOOLTIP") ||
                type == atom("_NET_WM_WINDOW_TYPE_COMBO"))
                return WindowLayer::menu;
            if (type == atom("_NET_WM_WINDOW_TYPE_UTILITY") ||
                type == atom("_NET_WM_WINDOW_TYPE_TOOLBAR"))
                layer = WindowLayer::floating;
        }
        for (quint32 state : cardinals(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
            if (state == atom("_NET_WM_STATE_ABOVE"))
                layer = std::max(layer, WindowLayer::floating);
        return layer;
    }

    // The window may vanish between any two requests, so each of the attributes, geometry and
    // origin replies is checked, and a missing one drops the window from the list.
    std::optional<QVariantMap> describe(xcb_window_t w) {
        auto attributes =
            own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
        // A window manager may keep a minimized window mapped and mark it hidden instead, so the
        // map state alone isn't enough.
        for (quint32 state : cardinals(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
            if (state == atom("_NET_WM_STATE_HIDDEN"))
                return std::nullopt;
        auto geometry = own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        if (!geometry)
            return std::nullopt;
        // The geometry reply gives a position relative to the parent, which is often the window
        // manager's frame. Translating the window's own corner (0, 0) to the root gives the
        // desktop position.
        auto origin = own(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!origin)
            return std::nullopt;

        using namespace WindowListKeys;
        QVariantMap entry;
        const QList<quint32> pid = cardinals(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        // A window that names no process has no owner to list.
        if (pid.isEmpty())
            return std::nullopt;
        entry.insert(QString::fromLatin1(ownerPID), qlonglong(pid.first()));

        // The UTF-8 title is preferred; the older property is read as Latin-1, the encoding of the
        // STRING type. With neither, the entry has no name key at all.
        QString title = QString::fromUtf8(property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
        if (title.isEmpty())
            title = QString::fromLatin1(property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
        if (!title.isEmpty())
            entry.insert(QString::fromLatin1(name), title);

        FrontWindow window;
        window.window = w;
        window.pid = pid.first();
        window.title = title;
        // The property holds the instance and then the class, each ended by a zero byte:
        // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty piece. value(1) gives an
        // empty array when the class is missing.
        const QList<QByteArray> cls = property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (!cls.isEmpty())
            window.wmInstance = QString::fromUtf8(cls.value(0));
        window.wmClass = QString::fromUtf8(cls.value(1));
        QString owner;
        if (auto desktopEntry = DesktopEntries::shared().entryForWindow(window))
            owner = desktopEntry->name;
        // Without a named desktop entry the class serves as the owner's name, then the instance;
        // the name can still be empty when the window sets neither.
        if (owner.isEmpty())
            owner = !window.wmClass.isEmpty() ? window.wmClass : window.wmInstance;
        entry.insert(QString::fromLatin1(ownerName), owner);

        entry.insert(QString::fromLatin1(layer), layerOf(w));
        // Opacity is a fraction of the full 32-bit range, so 0x7fffffff gives about 0.5. A window
        // without the property counts as opaque.
        const QList<quint32> opacity =
            cardinals(w, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
        entry.insert(QString::fromLatin1(alpha),
                     opacity.isEmpty() ? 1.0 : double(opacity.first()) / 0xffffffffu);
        entry.insert(QString::fromLatin1(bounds),
                     QVariantMap{{QStringLiteral("X"), origin->dst_x},
                                 {QStringLiteral("Y"), origin->dst_y},
                                 {QStringLiteral("Width"), geometry->width},
                                 {QStringLiteral("Height"), geometry->height}});
        return entry;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    XcbAtoms atoms_;
};

}  // namespace

// Each call makes a list with a connection of its own, closed when that list is destroyed.
std::unique_ptr<WindowList> makeDesktopWindowList() {
    return std::make_unique<XcbWindowList>();
}

}  // namespace zeto::x11
