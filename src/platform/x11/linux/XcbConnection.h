#pragma once
#include <xcb/xcb.h>

#include <QByteArray>
#include <QHash>
#include <cstdlib>
#include <cstring>
#include <memory>

// What every xcb user here needs: a connection that is null when the display cannot be reached,
// replies freed with their owner, and atoms looked up once per connection.
namespace zeto::x11 {

struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

// Takes a reply xcb allocated (or null when the request failed).
template <class T>
XcbReply<T> own(T* reply) {
    return XcbReply<T>(reply);
}

// A new connection to $DISPLAY, or null: a connection in error is closed at once.
inline xcb_connection_t* openXcbConnection(int* screenNumber = nullptr) {
    xcb_connection_t* c = xcb_connect(nullptr, screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

// The connection's screen of that number, or null.
inline xcb_screen_t* xcbScreen(xcb_connection_t* c, int screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

// XCB_ATOM_NONE when the server does not answer.
inline xcb_atom_t internAtom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
    const auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, std::uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Atoms by name, each asked of the server once.
class XcbAtoms {
public:
    xcb_atom_t get(xcb_connection_t* c, const char* name) {
        const QByteArray key(name);
        const auto found = atoms_.constFind(key);
        if (found != atoms_.constEnd())
            return *found;
        const xcb_atom_t atom = internAtom(c, name);
        atoms_.insert(key, atom);
        return atom;
    }

private:
    QHash<QByteArray, xcb_atom_t> atoms_;
};

}  // namespace zeto::x11
