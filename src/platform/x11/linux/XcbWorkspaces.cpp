/*
 * Keeps registered windows present on all workspaces. A window about to be shown gets the desktop
 * and sticky marks written straight into its properties, while one already visible is moved by
 * messages to the window manager. The same messages are repeated for visible windows after each
 * change of the current desktop, which is noticed through a native event filter. One keeper,
 * created on first use, holds the windows and borrows Qt's connection.
 */
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <array>
#include <cstdlib>

#include "platform/x11/Workspaces.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {
namespace {

// The value EWMH defines for a window that belongs to all desktops.
constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

xcb_connection_t* qtConnection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

// Works on Qt's own connection, so what it asks before a map reaches the server before the map,
// and sees the root window's property changes among Qt's events.
class WorkspaceKeeper final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit WorkspaceKeeper(xcb_connection_t* c) : QObject(qGuiApp), c_(c) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // Qt already follows the root's properties; make sure, keeping its own event mask.
        auto attributes =
            own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr));
        if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            // Setting the event mask replaces this client's whole mask on the root, so Qt's
            // present bits are carried over; without them Qt would stop receiving those events.
            const quint32 mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // Registering a window twice has no further effect. A hidden window needs nothing yet, since
    // its next show event brings the marks. The list doesn't own the windows.
    void keep(QWindow* window) {
        for (const QPointer<QWindow>& kept : std::as_const(windows_))
            if (kept == window)
                return;
        windows_.append(window);
        window->installEventFilter(this);
        if (window->isVisible())
            askAllDesktops(window);
    }

    // Returning false lets the event go on to the window; this filter only watches.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: the window manager reads the marks
        // when it takes the window on, and drops them each time the window is withdrawn.
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QWindow*>(watched))
                markUnmapped(xcb_window_t(window->winId()));
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks events made by another client's send request, so it is masked off
        // before comparing: 156 becomes 28, a property notify.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // The work is queued so that it runs from the event loop, after Qt has finished
        // dispatching the native event.
        if (notify->window == root_ && notify->atom == atom("_NET_CURRENT_DESKTOP"))
            QMetaObject::invokeMethod(
                this, [this] { workspaceSwitched(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void workspaceSwitched() {
        // A destroyed window leaves a null pointer in the list. Those must go before the loop
        // below, which dereferences each entry without a check.
        windows_.removeAll(nullptr);
        for (const QPointer<QWindow>& window : std::as_const(windows_))
            if (window->isVisible())
                askAllDesktops(window);
    }

    void markUnmapped(xcb_window_t w) {
        const quint32 all = kAllDesktops;
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_DESKTOP"),
                            XCB_ATOM_CARDINAL, 32, 1, &all);
        // Writing the property replaces the whole list, so the present states are read first and
        // sticky is added to them: a window already marked above ends up with above and sticky.
        QList<xcb_atom_t> list = states(w);
        const xcb_atom_t sticky = atom("_NET_WM_STATE_STICKY");
        if (!list.contains(sticky)) {
            list.append(sticky);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM,
                                32, quint32(list.size()), list.constData());
        }
        xcb_flush(c_);
    }

    // A mapped window is moved by asking the window manager (EWMH client messages).
    void askAllDesktops(QWindow* window) {
        const xcb_window_t w = xcb_window_t(window->winId());
        // The fields follow the EWMH layout: the desktop message carries the desktop and then the
        // source, while the state message carries the action, up to two states and then the
        // source. The zero after sticky means there is no second state.
        send(w, atom("_NET_WM_DESKTOP"), {kAllDesktops, kSourceApplication, 0, 0, 0});
        send(w, atom("_NET_WM_STATE"),
             {kStateAdd, atom("_NET_WM_STATE_STICKY"), 0, kSourceApplication, 0});
        xcb_flush(c_);
    }

    void send(xcb_window_t w, xcb_atom_t type, std::array<quint32, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = type;
        for (int i = 0; i < 5; ++i) message.data.data32[i] = data[std::size_t(i)];
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }

    // A window without the property, or a failed request, gives an empty list, to which
    // markUnmapped() then adds sticky alone.
    QList<xcb_atom_t> states(xcb_window_t w) {
        auto reply = own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
        QList<xcb_atom_t> out;
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                out.append(atoms[i]);
        }
        return out;
    }

    xcb_atom_t atom(const char* name) { return atoms_.get(c_, name); }

    // Belongs to Qt and isn't disconnected here.
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    QList<QPointer<QWindow>> windows_;
    XcbAtoms atoms_;
};

// One for the application's life, gone with it.
WorkspaceKeeper* keeper() {
    // The application object is the keeper's parent and deletes it, which clears this pointer
    // instead of leaving it dangling. With no X11 connection nothing is stored, and the next call
    // tries again.
    static QPointer<WorkspaceKeeper> shared;
    if (!shared)
        if (xcb_connection_t* c = qtConnection())
            shared = new WorkspaceKeeper(c);
    return shared.data();
}

}  // namespace

// A null window is ignored, and so is the whole request when Qt isn't running on X11.
void keepOnAllWorkspaces(QWindow* window) {
    if (!window)
        return;
    if (WorkspaceKeeper* k = keeper())
        k->keep(window);
}

}  // namespace zeto::x11
