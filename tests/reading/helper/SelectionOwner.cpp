// Another X client that owns a selection, for the selection and clipboard tests, well-behaved or
// not. Prints "ready" once it owns the selection and "lost" (then exits) when another client
// takes it.
//   zeto_selection_owner SELECTION serve TARGET=FILE...  each target's bytes; above 256 KiB
//                                                        in increments (INCR) of 1 MiB
//   zeto_selection_owner SELECTION silent                takes requests, answers none
//   zeto_selection_owner SELECTION targets N [same]      lists N formats (or one format N
//                                                        times), answers none of them
//   zeto_selection_owner SELECTION trickle MS BYTES      UTF8_STRING in increments of one byte
//                                                        every MS milliseconds
//   zeto_selection_owner SELECTION kill-owner            closes the owner's connection (as
//                                                        xkill does), then exits
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Data of exactly this size still goes out in one property; one byte more starts an incremental
// transfer.
constexpr size_t kIncrAbove = 256 * 1024;
// Such pieces need the BIG-REQUESTS extension, which xcb uses by itself: a core X request ends at
// 65535 units of 4 bytes, just under 256 KiB.
constexpr size_t kIncrPiece = 1024 * 1024;

// The one connection, opened in `main` before `atom` or `put` is called.
xcb_connection_t* c;

// Costs a round trip per call and creates the atom if the server lacks it. Without a reply the
// result is XCB_NONE. xcb hands over replies as malloc'ed memory, hence the `free`.
xcb_atom_t atom(const std::string& name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.c_str()), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

// One incremental transfer, recognised by its requestor and property together. It holds its own
// copy of the data and moves on each time the requestor deletes the property.
struct Transfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0, type = 0;
    std::string data;
    // Bytes already written. Once it equals the size of `data`, just the empty closing piece is
    // left.
    size_t sent = 0;
    size_t piece = kIncrPiece;
    int delayMs = 0;  // between pieces (after each deletion)
    std::chrono::steady_clock::time_point due;
    bool waiting = false;  // a deletion came, the next piece is due at `due`
};

// Writes `size` bytes from position `sent` on but does not advance it; that is up to the caller.
// Size 0 stores an empty property, the end mark of INCR.
void put(const Transfer& t, size_t size) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                        uint32_t(size), t.data.data() + t.sent);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    c = xcb_connect(nullptr, nullptr);
    // `xcb_connect` does not return null on failure, so the error has to be asked for. Exit code 2
    // stands for wrong arguments or no display, 1 for a selection or connection that could not be
    // had or kept.
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // Never mapped: the window exists to own the selection and to receive the requests for it.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = atom(argv[1]);
    const std::string mode = argv[2];
    const xcb_atom_t targets = atom("TARGETS"), incr = atom("INCR"), utf8 = atom("UTF8_STRING");
    if (mode == "kill-owner") {
        auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const xcb_window_t owner = r ? r->owner : XCB_NONE;
        std::free(r);
        if (owner == XCB_NONE)
            return 1;
        // Names a window, but the server closes the whole connection of the client that created
        // it.
        xcb_kill_client(c, owner);
        // The kill request is merely buffered until now. Waiting for a reply sends it and makes
        // sure the server has processed it before this program exits.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return 0;
    }
    // `served` holds the bytes by format and `listed` what TARGETS reports. In "targets" mode
    // formats are listed without any bytes behind them.
    std::map<xcb_atom_t, std::string> served;
    std::vector<xcb_atom_t> listed;
    int trickleMs = 0;
    if (mode == "serve") {
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            // Splits at the first "=", so the path may contain more of them but the format's name
            // may not. A file that cannot be opened yields empty data.
            const size_t eq = arg.find('=');
            std::ifstream file(arg.substr(eq + 1), std::ios::binary);
            const xcb_atom_t target = atom(arg.substr(0, eq));
            served[target] = std::string(std::istreambuf_iterator<char>(file), {});
            listed.push_back(target);
        }
    } else if (mode == "targets" && argc > 3) {
        const int count = std::atoi(argv[3]);
        // One atom repeated needs a single round trip, however long the list is.
        if (argc > 4 && std::string(argv[4]) == "same")
            listed.assign(size_t(count), atom("application/x-zeto-format-0"));
        else
            for (int i = 0; i < count; ++i)
                listed.push_back(atom("application/x-zeto-format-" + std::to_string(i)));
    } else if (mode == "trickle" && argc > 4) {
        // Delay and length multiply: 900 ms and 100 bytes make a transfer of about 90 seconds.
        trickleMs = std::atoi(argv[3]);
        served[utf8] = std::string(size_t(std::atoi(argv[4])), 'x');
        listed.push_back(utf8);
    } else if (mode != "silent") {
        // Also reached by "targets" or "trickle" with too few arguments, as their branches check
        // the count.
        return 2;
    }
    xcb_set_selection_owner(c, window, selection, XCB_CURRENT_TIME);
    // Taking a selection has no reply, so the owner is read back. "ready" is printed once the
    // server confirms this window.
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owns = owner && owner->owner == window;
    std::free(owner);
    if (!owns)
        return 1;
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks; without the flush a waiting test would not see the
    // line.
    std::fflush(stdout);

    std::vector<Transfer> transfers;
    // Each round writes the pieces that are due, sleeps until the next one or an event, then
    // handles the events that have arrived.
    for (;;) {
        // -1 lets `poll` sleep without a limit when no piece is waiting.
        int wait = -1;
        const auto now = std::chrono::steady_clock::now();
        for (Transfer& t : transfers) {
            if (!t.waiting)
                continue;
            if (t.due <= now) {
                // The last piece may be shorter: 600 KiB fits into one piece of 1 MiB, while 20
                // MiB takes 20.
                const size_t size = std::min(t.piece, t.data.size() - t.sent);
                put(t, size);
                t.sent += size;
                t.waiting = false;
            } else {
                // Cut to whole milliseconds, so less than one gives 0: `poll` returns at once and
                // the loop comes round until the piece is due.
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(t.due - now).count();
                wait = wait < 0 ? int(left) : std::min(wait, int(left));
            }
        }
        // xcb buffers requests, so pieces and answers have to be sent before sleeping, or the
        // requestor would wait for them.
        xcb_flush(c);
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, wait);
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            // Masks out the top bit, which marks events sent by another client.
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR) {
                std::printf("lost\n");
                std::fflush(stdout);
                return 0;
            }
            if (type == XCB_PROPERTY_NOTIFY) {
                auto* e = reinterpret_cast<xcb_property_notify_event_t*>(ev);
                for (size_t i = 0; i < transfers.size(); ++i) {
                    Transfer& t = transfers[i];
                    // Writing a piece raises the same event with the state for a new value, so
                    // deletions alone count. The first one removes the INCR announcement and
                    // starts the data.
                    if (e->state != XCB_PROPERTY_DELETE || t.requestor != e->window ||
                        t.property != e->atom || t.waiting)
                        continue;
                    if (t.sent >= t.data.size()) {
                        put(t, 0);  // the empty piece ends it
                        // `t` refers to the erased element from here on, so the loop has to be
                        // left without touching it again.
                        transfers.erase(transfers.begin() + long(i));
                    } else {
                        t.waiting = true;
                        t.due =
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(t.delayMs);
                    }
                    break;
                }
            }
            auto* req = reinterpret_cast<xcb_selection_request_event_t*>(ev);
            // "silent" answers nothing, "targets" only its list of formats.
            const bool answers = mode != "silent" && (mode != "targets" || req->target == targets);
            if (type == XCB_SELECTION_REQUEST && answers) {
                // Old clients may name no property; by convention the format's atom then serves as
                // the property.
                const xcb_atom_t property = req->property == XCB_NONE ? req->target : req->property;
                bool ok = true;
                if (req->target == targets) {
                    // TARGETS names itself first, then the listed formats, duplicates included.
                    std::vector<xcb_atom_t> list{targets};
                    list.insert(list.end(), listed.begin(), listed.end());
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property,
                                        XCB_ATOM_ATOM, 32, uint32_t(list.size()), list.data());
                } else if (auto it = served.find(req->target); it != served.end()) {
                    if (it->second.size() > kIncrAbove || trickleMs > 0) {
                        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        // Has to come before the announcement is written: the requestor's
                        // deletions are reported to this client only once it has asked for them,
                        // and a missed first one would stall the transfer.
                        xcb_change_window_attributes(c, req->requestor, XCB_CW_EVENT_MASK, &mask);
                        const uint32_t size = uint32_t(it->second.size());
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property,
                                            incr, 32, 1, &size);
                        Transfer t;
                        t.requestor = req->requestor;
                        t.property = property;
                        t.type = req->target;
                        t.data = it->second;
                        if (trickleMs > 0) {
                            t.piece = 1;
                            t.delayMs = trickleMs;
                        }
                        // Starts with nothing sent and `waiting` false, so no data goes out until
                        // the announcement has been deleted.
                        transfers.push_back(t);
                    } else {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property,
                                            req->target, 8, uint32_t(it->second.size()),
                                            it->second.data());
                    }
                } else {
                    // A format that is not served is refused through an empty property in the
                    // notification, so the requestor need not wait for a time-out.
                    ok = false;
                }
                // Sent after the property is written, as the requestor reads the property on
                // receiving it.
                xcb_selection_notify_event_t n{};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.time = req->time;
                n.requestor = req->requestor;
                n.selection = req->selection;
                n.target = req->target;
                n.property = ok ? property : XCB_NONE;
                xcb_send_event(c, 0, req->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<char*>(&n));
            }
            std::free(ev);
        }
        // Ends the program when the server has closed the connection, instead of looping on a dead
        // descriptor.
        if (xcb_connection_has_error(c))
            return 1;
    }
}
