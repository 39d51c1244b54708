/*
 * Asks the X server, over a connection opened just for the question, whether the compositing
 * manager selection of the default screen has an owner.
 */
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "platform/capture/Compositor.h"

namespace zeto {

bool compositingManagerRunning() {
    int number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &number);
    bool running = false;
    if (!xcb_connection_has_error(c)) {
        // The selection is per screen: DISPLAY ":0.1" gives number 1 and so "_NET_WM_CM_S1".
        const std::string name = "_NET_WM_CM_S" + std::to_string(number);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
        if (atom) {
            xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            running = owner && owner->owner != XCB_NONE;
            std::free(owner);
            std::free(atom);
        }
    }
    // xcb_connect returns an object even when it fails, and that needs disconnecting too.
    xcb_disconnect(c);
    return running;
}

}  // namespace zeto
