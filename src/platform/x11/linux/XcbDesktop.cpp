/*
 * Talks to the X server over one connection of its own: clipboard, front window and synthetic
 * keys. Each request to the server first lets ensureConnected() replace a lost connection. Events
 * reach State::handle from the socket notifier, from drain() after a request, or from waitFor() in
 * the middle of a conversion, so other clients are still served while we wait for one. A change of
 * the active window is only flagged there; the observers hear of it later, from the event loop,
 * through notifyActivation().
 */
#include "platform/x11/linux/XcbDesktop.h"

#include <X11/keysym.h>
#include <poll.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {

namespace {
// An increment we still owe a requestor: each deletion of its property asks for the next one.
struct Outgoing {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0;
    xcb_atom_t type = 0;
    QByteArray data;
    // Bytes handed over so far; once it equals the size of `data`, the next piece is the empty one
    // that ends the transfer.
    qsizetype sent = 0;
    // Set once when the transfer starts, not renewed by its pieces; expired transfers are removed
    // when another one starts.
    QDeadlineTimer expires;
};
// A requestor that stops taking increments is dropped after this.
constexpr int kOutgoingLifeMs = 30000;

// What a selection conversion may keep, and what to do past it.
struct Limit {
    QDeadlineTimer deadline;
    // What is left of the budget: each successful conversion takes off what it read, so one Limit
    // can span several conversions.
    qint64 bytes = 0;
    bool truncate = false;  // keep the first `bytes` (text); otherwise the read fails
};

// The first `bytes` of UTF-8 text, without a sequence cut in two.
QByteArray utf8Prefix(const QByteArray& data, qint64 bytes) {
    if (data.size() <= bytes)
        return data;
    // Steps back while the first byte left out is a continuation byte. For "a€" (61 E2 82 AC) and
    // a limit of 3, the end moves from 3 over AC and 82 to 1, and only "a" is kept.
    qsizetype end = bytes;
    while (end > 0 && (uchar(data[end]) & 0xC0) == 0x80) --end;
    return data.left(end);
}
}  // namespace

struct XcbDesktop::State {
    xcb_connection_t* c = nullptr;
    bool hadConnection = false;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    uint8_t fixesEvent = 0;
    bool fixes = false;
    // Grows with each new CLIPBOARD owner XFIXES reports, our own restore included, and with each
    // reconnection. Only the difference between two readings means anything.
    quint64 changes = 0;
    qint64 incrAbove = 0;  // items larger than this are served in increments of this size
    XcbAtoms atoms;
    // What we serve while we own CLIPBOARD (after a restore): target atom -> data.
    QHash<xcb_atom_t, QByteArray> owned;
    // Each entry holds its own copy of the data, so a transfer under way goes on after `owned` is
    // cleared.
    QList<Outgoing> outgoing;
    std::unique_ptr<QSocketNotifier> notifier;
    // Must be set before open(), which makes it the receiver of the notifier and of the posted
    // activation.
    XcbDesktop* owner = nullptr;
    // Not touched by close(), so registrations survive a reconnection.
    QMap<quint64, FrontApplication::ActivationObserver> observers;
    quint64 nextObserver = 0;
    bool activeChanged = false;  // _NET_ACTIVE_WINDOW changed since the observers were told
    // Tells the observers on a later turn of the event loop: events are also read in the middle
    // of other requests, where calling out is unsafe.
    std::function<void()> postActivation;

    bool open() {
        c = openXcbConnection();
        if (!c)
            return false;
        hadConnection = true;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        root = screen->root;
        window = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Never mapped: it exists to own the selection, to receive converted data and to get
        // events. Without the property mask incremental() would wait in vain for its chunks.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        // A quarter of the largest request the server takes (BIG-REQUESTS included), in bytes.
        const qint64 maxRequestBytes = qint64(xcb_get_maximum_request_length(c)) * 4;
        // The server counts requests in units of 4 bytes: a maximum of 65535 units is 262140
        // bytes, and increments are then 65535 bytes.
        incrAbove = maxRequestBytes / 4;
        // No reply means no XFIXES: `changes` then moves only on a reconnection, while reading and
        // serving the clipboard still work.
        auto v = own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        if (v) {
            fixes = true;
            fixesEvent = xcb_get_extension_data(c, &xcb_xfixes_id)->first_event;
            xcb_xfixes_select_selection_input(c, window, atom("CLIPBOARD"),
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        }
        // Property changes on the root window tell when another window becomes active.
        const uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Event masks are kept per client, so this does not disturb what the window manager
        // selected on the root.
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
        xcb_flush(c);
        // Without an application object there is no event loop to drive a notifier: events are
        // then read only along with requests, and no activation is posted.
        if (QCoreApplication::instance()) {
            notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c),
                                                         QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, owner,
                             [this] { drain(); });
            // The call is queued on the desktop object, so Qt drops it if that object is destroyed
            // first.
            postActivation = [desktop = owner] {
                QMetaObject::invokeMethod(desktop, &XcbDesktop::notifyActivation,
                                          Qt::QueuedConnection);
            };
        }
        return true;
    }

    void close() {
        // The notifier has to go before xcb closes the descriptor it watches.
        notifier.reset();
        if (c)
            xcb_disconnect(c);
        c = nullptr;
        // Atom numbers hold only for the server that gave them, and `owned` is keyed by them; the
        // outgoing transfers name windows and atoms of that server too.
        atoms = {};
        owned.clear();
        outgoing.clear();
    }

    // A connection the server closed (a request too large, the server reset) is opened anew.
    void ensureConnected() {
        // A null connection is left as it is: a display that could not be opened, at the start or
        // on a reconnection, is not tried again.
        if (!c || !xcb_connection_has_error(c))
            return;
        qCWarning(log::highlight(), "X connection lost (error %d); connecting again",
                  xcb_connection_has_error(c));
        close();
        if (open())
            ++changes;  // whatever was on the clipboard, we no longer know it
    }

    xcb_atom_t atom(const char* name) { return atoms.get(c, name); }

    QString atomName(xcb_atom_t a) {
        auto r = own(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
        if (!r)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(r.get()),
                                   xcb_get_atom_name_name_length(r.get()));
    }

    // At most `maxBytes` of a property (its length is asked first, so a larger one costs nothing
    // to refuse); `whole` tells whether that was all of it.
    std::optional<QByteArray> property(xcb_window_t w, xcb_atom_t p, xcb_atom_t type,
                                       xcb_atom_t* gotType = nullptr, bool remove = false,
                                       qint64 maxBytes = qint64(1) << 26, bool* whole = nullptr) {
        // The request counts in units of 4 bytes, rounded up: 10 bytes ask for 3 units, and the 2
        // bytes too many are cut off below. The cap of 1 << 24 units is the default of 64 MiB.
        const uint32_t units = uint32_t(std::min<qint64>((maxBytes + 3) / 4, qint64(1) << 24));
        auto r = own(
            xcb_get_property_reply(c, xcb_get_property(c, remove, w, p, type, 0, units), nullptr));
        // Null stands for a failed request only; a property that does not exist comes back as an
        // empty array.
        if (!r)
            return std::nullopt;
        if (gotType)
            *gotType = r->type;
        // With `remove`, the server deletes the property only when nothing was left behind. A cut
        // read thus leaves it in place, and the owner of an incremental transfer is not asked for
        // more.
        if (whole)
            *whole = r->bytes_after == 0;
        // A missing property has format 0 and counts as empty. The value length xcb gives is
        // already in bytes, so it is not multiplied by the unit.
        const int unit = r->format / 8;
        QByteArray out(static_cast<const char*>(xcb_get_property_value(r.get())),
                       xcb_get_property_value_length(r.get()) * (unit > 0 ? 1 : 0));
        if (out.size() > maxBytes) {
            out.truncate(maxBytes);
            if (whole)
                *whole = false;
        }
        return out;
    }

    // For callers to whom a failed request and a missing property are the same: both give an empty
    // array.
    QByteArray plainProperty(xcb_window_t w, xcb_atom_t p, xcb_atom_t type) {
        return property(w, p, type).value_or(QByteArray());
    }

    // Does not free the event; that is left to the caller. It can run in the middle of a
    // conversion, so it must not call out to observers.
    void handle(xcb_generic_event_t* ev) {
        const uint8_t type = ev->response_type & 0x7f;
        if (fixes && type == fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            ++changes;
        } else if (type == XCB_SELECTION_REQUEST) {
            serve(reinterpret_cast<xcb_selection_request_event_t*>(ev));
        } else if (type == XCB_SELECTION_CLEAR) {
            // Another client took the clipboard: what we restored is no longer ours to serve.
            owned.clear();
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto* n = reinterpret_cast<xcb_property_notify_event_t*>(ev);
            // The flag stays up until notifyActivation() takes it down, so a burst of changes
            // posts one call instead of one for each.
            if (n->window == root && n->atom == atom("_NET_ACTIVE_WINDOW") && !activeChanged) {
                activeChanged = true;
                if (postActivation)
                    postActivation();
            }
            continueOutgoing(n);
        }
    }

    void serve(xcb_selection_request_event_t* req) {
        // Old clients may leave the property out; by convention the target's name then serves as
        // the property.
        xcb_atom_t property = req->property == XCB_NONE ? req->target : req->property;
        bool ok = false;
        if (req->selection == atom("CLIPBOARD") && !owned.isEmpty()) {
            if (req->target == atom("TARGETS")) {
                // The list names TARGETS itself as well, as requestors expect, though it is not
                // among the `owned` formats.
                QList<xcb_atom_t> targets{atom("TARGETS")};
                for (auto it = owned.begin(); it != owned.end(); ++it) targets.append(it.key());
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property,
                                    XCB_ATOM_ATOM, 32, targets.size(), targets.constData());
                ok = true;
            } else if (auto it = owned.find(req->target); it != owned.end()) {
                if (it->size() > incrAbove)
                    startOutgoing(req->requestor, property, req->target, *it);
                else
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property,
                                        req->target, 8, it->size(), it->constData());
                ok = true;
            }
        }
        // Sent in any case, with no property when refused: a requestor without an answer would
        // wait until its own timeout.
        xcb_selection_notify_event_t n{};
        n.response_type = XCB_SELECTION_NOTIFY;
        n.time = req->time;
        n.requestor = req->requestor;
        n.selection = req->selection;
        n.target = req->target;
        n.property = ok ? property : XCB_NONE;
        xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&n));
        xcb_flush(c);
    }

    // A single request that large would make the server close our connection: announce the
    // size (INCR), then hand the data over piece by piece as the requestor deletes each.
    void startOutgoing(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                       const QByteArray& data) {
        // A new request for the same property replaces the transfer under way there; otherwise one
        // deletion could match either of two entries.
        outgoing.removeIf([&](const Outgoing& o) {
            return o.expires.hasExpired() || (o.requestor == requestor && o.property == property);
        });
        if (requestor != window) {
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selected before the INCR announcement is written, since the requestor's deletion of
            // that very property asks for the first piece.
            xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
        }
        const uint32_t size = uint32_t(std::min<qint64>(data.size(), UINT32_MAX));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, atom("INCR"), 32, 1,
                            &size);
        outgoing.append(
            Outgoing{requestor, property, type, data, 0, QDeadlineTimer(kOutgoingLifeMs)});
    }

    // One deletion hands over one piece. Deletions that belong to no transfer, such as those on
    // our own window while we read, fall through.
    void continueOutgoing(xcb_property_notify_event_t* e) {
        if (e->state != XCB_PROPERTY_DELETE)
            return;
        for (qsizetype i = 0; i < outgoing.size(); ++i) {
            Outgoing& o = outgoing[i];
            if (o.requestor != e->window || o.property != e->atom)
                continue;
            // With increments of 65535, 150000 bytes go out as 65535, 65535, 18930 and finally 0.
            const qsizetype size = std::min<qsizetype>(incrAbove, o.data.size() - o.sent);
            // The last, empty piece ends the transfer.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, o.requestor, o.property, o.type, 8,
                                uint32_t(size), o.data.constData() + o.sent);
            o.sent += size;
            if (size == 0) {
                // Our own window keeps its mask, as incremental() depends on its property events.
                if (o.requestor != window) {
                    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
                    xcb_change_window_attributes(c, o.requestor, XCB_CW_EVENT_MASK, &none);
                }
                // `o` refers into the list and dangles from here on; the loop is left right after.
                outgoing.removeAt(i);
            }
            xcb_flush(c);
            return;
        }
    }

    void drain() {
        if (!c)
            return;
        // Does not block: takes what xcb has queued and what the socket holds at the moment.
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            handle(ev);
            std::free(ev);
        }
    }

    // Waits for an event matching `match` until `deadline`; other events are handled as usual.
    xcb_generic_event_t* waitFor(const std::function<bool(xcb_generic_event_t*)>& match,
                                 const QDeadlineTimer& deadline) {
        for (;;) {
            // The queue is emptied before sleeping, because events xcb has already read do not
            // make the socket readable again. A matching event passes to the caller, who frees it.
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
                if (match(ev))
                    return ev;
                handle(ev);
                std::free(ev);
            }
            if (xcb_connection_has_error(c))
                return nullptr;
            const qint64 left = deadline.remainingTime();
            // Checked after the queue, so even an expired deadline still finds an event that has
            // already arrived.
            if (left <= 0)
                return nullptr;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            // Sleeps at most a second at a time, then looks at the connection and the deadline
            // again: 2500 ms left become waits of 1000, 1000 and 500.
            poll(&p, 1, int(std::min<qint64>(left, 1000)));
        }
    }

    std::optional<QByteArray> convert(xcb_atom_t selection, xcb_atom_t target, Limit& limit) {
        // A used-up budget refuses at once, without troubling the owner.
        if (!c || limit.bytes <= 0)
            return std::nullopt;
        const xcb_atom_t prop = atom("ZETO_SELECTION");
        // Clears what a conversion given up earlier may have left in the property, so it is not
        // taken for this answer.
        xcb_delete_property(c, window, prop);
        xcb_convert_selection(c, window, selection, target, prop, XCB_CURRENT_TIME);
        xcb_flush(c);
        xcb_generic_event_t* ev = waitFor(
            [&](xcb_generic_event_t* e) {
                // Requests from other clients arriving meanwhile are not matched and go to
                // handle(). That also lets a conversion of our own selection be answered by
                // serve() while we wait here.
                if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                return n->requestor == window && n->selection == selection && n->target == target;
            },
            limit.deadline);
        if (!ev)
            return std::nullopt;
        const bool refused =
            reinterpret_cast<xcb_selection_notify_event_t*>(ev)->property == XCB_NONE;
        std::free(ev);
        if (refused)
            return std::nullopt;
        xcb_atom_t type = XCB_NONE;
        bool whole = true;
        // Read and deleted in one request. For an INCR answer the value is only a size and is
        // thrown away; its deletion is what tells the owner to send the first chunk.
        std::optional<QByteArray> data =
            property(window, prop, XCB_GET_PROPERTY_TYPE_ANY, &type, true, limit.bytes, &whole);
        if (!data)
            return std::nullopt;
        if (type == atom("INCR"))
            return incremental(prop, limit);
        // A format cut short would be restored broken, so only a text read accepts it.
        if (!whole && !limit.truncate)
            return std::nullopt;
        limit.bytes -= data->size();
        return data;
    }

    // Large transfers arrive in chunks: each deletion of the property asks for the next one.
    std::optional<QByteArray> incremental(xcb_atom_t prop, Limit& limit) {
        xcb_flush(c);
        QByteArray all;
        for (;;) {
            // The event of the INCR announcement itself is already behind us: it came ahead of the
            // SelectionNotify that convert() waited for. Our own deletions raise events too, hence
            // the test for a new value.
            xcb_generic_event_t* ev = waitFor(
                [&](xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
                    return n->window == window && n->atom == prop &&
                           n->state == XCB_PROPERTY_NEW_VALUE;
                },
                limit.deadline);
            if (!ev)
                return std::nullopt;
            std::free(ev);
            bool whole = true;
            // Chunks count against the budget together, not one by one.
            const qint64 room = limit.bytes - all.size();
            if (room <= 0) {
                if (!limit.truncate)
                    return std::nullopt;
                break;
            }
            std::optional<QByteArray> chunk =
                property(window, prop, XCB_GET_PROPERTY_TYPE_ANY, nullptr, true, room, &whole);
            xcb_flush(c);
            if (!chunk)
                return std::nullopt;
            // An empty chunk is the owner's sign that the transfer is complete.
            if (chunk->isEmpty())
                break;
            all += *chunk;
            if (!whole) {
                // Past the limit: a text keeps what fits; the owner is left to time out.
                if (!limit.truncate)
                    return std::nullopt;
                break;
            }
        }
        limit.bytes -= all.size();
        return all;
    }

    std::optional<QString> readText(xcb_atom_t selection) {
        // Our own text needs no conversion. When we own the clipboard but hold no UTF8_STRING, the
        // code below asks for it like any other client.
        if (ownsSelection(selection)) {
            if (auto it = owned.find(atom("UTF8_STRING")); it != owned.end())
                return QString::fromUtf8(utf8Prefix(*it, XcbDesktop::kTextBytes));
        }
        // Both attempts share this deadline: an owner slow to refuse UTF-8 leaves less time for
        // the Latin-1 try.
        Limit limit{QDeadlineTimer(XcbDesktop::kReadDeadlineMs), XcbDesktop::kTextBytes, true};
        if (auto data = convert(selection, atom("UTF8_STRING"), limit))
            return QString::fromUtf8(utf8Prefix(*data, XcbDesktop::kTextBytes));
        limit.bytes = XcbDesktop::kTextBytes;
        if (auto data = convert(selection, XCB_ATOM_STRING, limit))
            return QString::fromLatin1(*data);
        return std::nullopt;
    }

    // `owned` stays filled until the SelectionClear event is read, so it does not prove ownership
    // by itself; the server is asked.
    bool ownsSelection(xcb_atom_t selection) {
        if (selection != atom("CLIPBOARD") || owned.isEmpty())
            return false;
        auto o =
            own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
        return o && o->owner == window;
    }

    // Takes the id the client wrote on its window, else the one the server knows from the
    // X-Resource extension; 0 when neither gives one.
    qint64 pidOf(xcb_window_t w) {
        QByteArray p = plainProperty(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        if (p.size() >= 4) {
            // Copied out rather than cast, since the byte array promises no alignment for a 32-bit
            // value. A stored 0 counts as absent and goes on to the server's answer.
            quint32 v;
            memcpy(&v, p.constData(), 4);
            if (v)
                return v;
        }
        xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        auto r =
            own(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
        if (!r)
            return 0;
        for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem;
             xcb_res_client_id_value_next(&it))
            if (it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                return *xcb_res_client_id_value_value(it.data);
        return 0;
    }

    FrontWindow frontWindow();

    // The active-window property may still name a window that has been destroyed; the server
    // answers such a request with an error.
    bool exists(xcb_window_t w) {
        xcb_generic_error_t* e = nullptr;
        std::free(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), &e));
        const bool gone = e != nullptr;
        std::free(e);
        return !gone;
    }
};

XcbDesktop::XcbDesktop() : d(std::make_unique<State>()) {
    d->owner = this;
    if (!d->open())
        qCInfo(log::highlight(), "No X display: selection and keystrokes unavailable");
}

XcbDesktop::~XcbDesktop() {
    d->close();
}

// Tries to reopen a lost connection before answering, so asking can itself bring the connection
// back.
bool XcbDesktop::isConnected() const {
    d->ensureConnected();
    return d->c != nullptr;
}

QRectF XcbDesktop::rootGeometry() const {
    d->ensureConnected();
    if (!d->c)
        return {};
    auto g = own(xcb_get_geometry_reply(d->c, xcb_get_geometry(d->c, d->root), nullptr));
    d->drain();
    return g ? QRectF(0, 0, g->width, g->height) : QRectF();
}

quint64 XcbDesktop::changeCount() {
    d->ensureConnected();
    // Without a connection the last count stands, so a caller comparing counts sees no change.
    if (!d->c)
        return d->changes;
    // A round trip makes sure owner changes the server already knows of have arrived.
    std::free(xcb_get_input_focus_reply(d->c, xcb_get_input_focus(d->c), nullptr));
    d->drain();
    return d->changes;
}

std::optional<QString> XcbDesktop::text() {
    d->ensureConnected();
    auto t = d->c ? d->readText(d->atom("CLIPBOARD")) : std::nullopt;
    d->drain();
    return t;
}

std::optional<QString> XcbDesktop::primaryText() {
    d->ensureConnected();
    auto t = d->c ? d->readText(XCB_ATOM_PRIMARY) : std::nullopt;
    d->drain();
    return t;
}

// Three outcomes: an empty list when the clipboard has no owner or there is no display, null when
// it could not be read in full, else one item with the data of each format by name.
std::optional<ClipboardSnapshot> XcbDesktop::snapshot() {
    d->ensureConnected();
    ClipboardSnapshot out;
    if (!d->c)
        return out;
    const xcb_atom_t clip = d->atom("CLIPBOARD");
    auto owner =
        own(xcb_get_selection_owner_reply(d->c, xcb_get_selection_owner(d->c, clip), nullptr));
    if (!owner)
        return std::nullopt;
    if (owner->owner == XCB_NONE)
        return out;
    // Our own formats come straight from `owned`, outside the deadline and the budget that bind
    // other owners.
    if (owner->owner == d->window) {
        QMap<QString, QByteArray> item;
        for (auto it = d->owned.begin(); it != d->owned.end(); ++it)
            item.insert(d->atomName(it.key()), it.value());
        if (!item.isEmpty())
            out.append(item);
        return out;
    }
    // One deadline and one byte budget for the whole snapshot, whatever the owner does.
    Limit limit{QDeadlineTimer(kSnapshotDeadlineMs), kSnapshotBytes, false};
    // The list of formats is paid from the same budget as the data.
    auto targets = d->convert(clip, d->atom("TARGETS"), limit);
    if (!targets) {
        qCInfo(log::highlight(), "Clipboard snapshot: the owner listed no formats in time");
        d->drain();
        return std::nullopt;
    }
    // These are requests to the owner or protocol markers, not contents; converting DELETE would
    // even ask the owner to delete what is selected.
    static const QSet<QString> meta = {"TARGETS",          "MULTIPLE",       "TIMESTAMP",
                                       "SAVE_TARGETS",     "DELETE",         "INCR",
                                       "INSERT_SELECTION", "INSERT_PROPERTY"};
    QStringList names;
    QList<xcb_atom_t> wanted;
    QSet<xcb_atom_t> seen;
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets->constData());
    // Atoms are 4 bytes each, and a remainder is ignored: 10 bytes give 2 atoms.
    const qsizetype listed = targets->size() / qsizetype(sizeof(xcb_atom_t));
    // Naming a format costs a round trip: a list of millions (or one format listed a million
    // times) ends at the cap or the deadline, not at its end.
    for (qsizetype i = 0; i < listed; ++i) {
        if (seen.contains(atoms[i]))
            continue;
        // Noted before naming, so a repeated format costs no second round trip even when it was
        // skipped.
        seen.insert(atoms[i]);
        if (limit.deadline.hasExpired()) {
            qCInfo(log::highlight(), "Clipboard snapshot: %ld formats listed, not named in %d ms",
                   long(listed), kSnapshotDeadlineMs);
            d->drain();
            return std::nullopt;
        }
        const QString name = d->atomName(atoms[i]);
        if (name.isEmpty() || meta.contains(name))
            continue;
        // Exactly kSnapshotTargets formats pass; one more gives up the snapshot. Skipped names do
        // not count.
        if (wanted.size() == kSnapshotTargets) {
            qCInfo(log::highlight(), "Clipboard snapshot: %ld formats listed, more than %d",
                   long(listed), kSnapshotTargets);
            d->drain();
            return std::nullopt;
        }
        names.append(name);
        wanted.append(atoms[i]);
    }
    QMap<QString, QByteArray> item;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        auto data = d->convert(clip, wanted[i], limit);
        // One format that fails ends the whole snapshot, so a later restore does not put back a
        // clipboard with formats silently lost.
        if (!data) {
            qCInfo(log::highlight(),
                   "Clipboard snapshot: format %s not read (in %d ms, %lld bytes in all)",
                   qUtf8Printable(names[i]), kSnapshotDeadlineMs, kSnapshotBytes);
            d->drain();
            return std::nullopt;
        }
        item.insert(names[i], *data);
    }
    if (!item.isEmpty())
        out.append(item);
    d->drain();
    return out;
}

void XcbDesktop::restore(const ClipboardSnapshot& snapshot) {
    d->ensureConnected();
    if (!d->c)
        return;
    // The old formats go first; otherwise those absent from the snapshot would be offered beside
    // the restored ones.
    d->owned.clear();
    // X11 has one item per selection: the first non-empty entry stands for the clipboard.
    for (const auto& item : snapshot) {
        if (item.isEmpty())
            continue;
        // Snapshots carry names, not atoms, so they can be restored after a reconnection, when the
        // numbers may have changed.
        for (auto it = item.begin(); it != item.end(); ++it)
            d->owned.insert(d->atom(it.key().toLatin1().constData()), it.value());
        break;
    }
    // Without any format the selection is left with no owner, that is, an empty clipboard.
    // Otherwise our window owns it and serve() hands out the data on request.
    xcb_set_selection_owner(d->c, d->owned.isEmpty() ? XCB_NONE : d->window, d->atom("CLIPBOARD"),
                            XCB_CURRENT_TIME);
    // No reply is awaited here, so without the flush the request could stay in xcb's buffer.
    xcb_flush(d->c);
}

FrontWindow XcbDesktop::frontWindow() {
    d->ensureConnected();
    FrontWindow out = d->frontWindow();
    // Waiting for the replies may have taken events off the socket into xcb's queue, where the
    // socket notifier never sees them: handle them now.
    d->drain();
    return out;
}

// Runs without a connection too and then returns an invalid window. Reads events as a side effect
// but leaves draining to its caller.
FrontWindow XcbDesktop::State::frontWindow() {
    FrontWindow out;
    if (!c)
        return out;
    xcb_window_t w = 0;
    QByteArray active = plainProperty(root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.size() >= 4)
        memcpy(&w, active.constData(), 4);
    // Falls back on the input focus when the window manager names no window or one that is gone.
    if (!w || !exists(w)) {
        w = 0;
        auto f = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        // The values 0 and 1 mean no focus and focus following the pointer; neither is a window.
        if (f && f->focus > XCB_INPUT_FOCUS_POINTER_ROOT)
            w = f->focus;
    }
    if (!w)
        return out;
    // The focus may sit on a child: climb to the window that carries WM_CLASS.
    QByteArray cls;
    // Looks at eight windows at most. Reaching the root means there is no front window; a climb
    // that ends earlier still reports its window, with an empty class.
    for (int depth = 0; depth < 8 && w && w != root; ++depth) {
        cls = plainProperty(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (!cls.isEmpty())
            break;
        auto t = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!t)
            break;
        w = t->parent;
    }
    if (!w || w == root)
        return out;
    out.window = w;
    out.pid = pidOf(w);
    // WM_CLASS holds two strings, each ended by a NUL: "app\0App\0" gives the instance "app" and
    // the class "App". value() gives an empty string for a missing part.
    const QList<QByteArray> parts = cls.split('\0');
    if (!parts.isEmpty())
        out.wmInstance = QString::fromLatin1(parts.value(0));
    out.wmClass = QString::fromLatin1(parts.value(1));
    const QByteArray title = plainProperty(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
    out.title = !title.isEmpty()
                    ? QString::fromUtf8(title)
                    : QString::fromLatin1(plainProperty(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    // The first hint with a value wins, so the GTK one goes before the KDE one.
    for (const char* hint : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        const QByteArray value = plainProperty(w, atom(hint), atom("UTF8_STRING"));
        if (!value.isEmpty()) {
            out.desktopEntryHint = QString::fromUtf8(value);
            break;
        }
    }
    return out;
}

quint64 XcbDesktop::addActivationObserver(ActivationObserver observer) {
    // Registrations start at 1 and are not reused, so 0 can stand for none.
    d->observers.insert(++d->nextObserver, std::move(observer));
    return d->nextObserver;
}

void XcbDesktop::removeActivationObserver(quint64 registration) {
    d->observers.remove(registration);
}

bool XcbDesktop::activateApplication(const RunningApplication& app) {
    d->ensureConnected();
    // pidOf() gives 0 for a window whose process is unknown, so a pid of 0 would match any such
    // window.
    if (!d->c || app.pid <= 0)
        return false;
    // Bottom to top: the last window of the application is the one it used last.
    const QByteArray list =
        d->plainProperty(d->root, d->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    xcb_window_t target = 0;
    // Walks down from the top: 12 bytes are 3 windows, tried as 2, 1, 0. An empty list starts at
    // -1 and finds nothing.
    for (qsizetype i = list.size() / 4 - 1; i >= 0 && !target; --i) {
        xcb_window_t w;
        memcpy(&w, list.constData() + i * 4, 4);
        if (d->pidOf(w) == app.pid)
            target = w;
    }
    if (!target) {
        d->drain();
        return false;
    }
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = target;
    m.type = d->atom("_NET_ACTIVE_WINDOW");
    m.data.data32[0] = 2;  // on the user's behalf, as a task bar would: no focus-stealing check
    m.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with these masks, as EWMH asks, so that the window manager receives it. It
    // decides what to do: true means the request went out, not that the window is active.
    xcb_send_event(d->c, 0, d->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(d->c);
    d->drain();  // events the replies took off the socket
    return true;
}

bool XcbDesktop::isViewable(quint32 window) {
    d->ensureConnected();
    if (!d->c || !window)
        return false;
    auto a = own(
        xcb_get_window_attributes_reply(d->c, xcb_get_window_attributes(d->c, window), nullptr));
    // Viewable also requires each ancestor to be mapped. A window already gone yields no reply and
    // so false.
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    d->drain();
    return viewable;
}

void XcbDesktop::notifyActivation() {
    // The flag is taken down before anything else: a change read while the front window is looked
    // up, or while the observers run, then posts a new call.
    if (!std::exchange(d->activeChanged, false) || d->observers.isEmpty())
        return;
    // Asked now, not when the event came, so after several quick switches the observers get the
    // application in front at this moment.
    const std::optional<RunningApplication> app = frontApplication();
    if (!app)
        return;
    // A copy: an observer may remove itself.
    const auto observers = d->observers;
    for (const auto& observer : observers) observer(*app);
}

bool XcbDesktop::anyKeyHeld() {
    d->ensureConnected();
    if (!d->c)
        return false;
    auto r = own(xcb_query_keymap_reply(d->c, xcb_query_keymap(d->c), nullptr));
    d->drain();
    if (!r)
        return false;
    // The keymap is 32 bytes with one bit for each of 256 key codes, so a single non-zero byte
    // means some key is down, modifiers included.
    for (uint8_t byte : r->keys)
        if (byte)
            return true;
    return false;
}

bool XcbDesktop::sendCopyKeystroke() {
    d->ensureConnected();
    if (!d->c)
        return false;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(d->c);
    // Looked up in the current keyboard mapping, as key codes differ between layouts. Each result
    // is a list ended by XCB_NO_SYMBOL, or null when no key bears the symbol; the first code is
    // used.
    xcb_keycode_t* ctl = xcb_key_symbols_get_keycode(syms, XK_Control_L);
    xcb_keycode_t* key = xcb_key_symbols_get_keycode(syms, XK_c);
    const bool ok = ctl && key && *ctl != XCB_NO_SYMBOL && *key != XCB_NO_SYMBOL;
    if (ok) {
        auto fake = [this](uint8_t type, xcb_keycode_t k) {
            xcb_test_fake_input(d->c, type, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        // Control goes down first and comes up last, so the other key is pressed and released
        // inside the chord.
        fake(XCB_KEY_PRESS, *ctl);
        fake(XCB_KEY_PRESS, *key);
        fake(XCB_KEY_RELEASE, *key);
        fake(XCB_KEY_RELEASE, *ctl);
        // Fake input has no reply that would push it out. A true result says the keys were sent,
        // not that anything was copied.
        xcb_flush(d->c);
    }
    // The lists belong to the caller, and free() accepts the null of a failed lookup.
    std::free(ctl);
    std::free(key);
    xcb_key_symbols_free(syms);
    d->drain();
    return ok;
}

}  // namespace zeto::x11
