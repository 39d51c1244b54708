#pragma once
// Map events at the X server, for the benchmarks that time a window: seen by the server itself,
// not polled by a helper program.
#include <poll.h>
#include <xcb/xcb.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace zeto::measures {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Map events at the X server of the windows a given process shows.
class MapWatch {
public:
    MapWatch() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) {
            pidAtom_ = atom->atom;
            free(atom);
        }
        xcb_flush(connection_);
        ok_ = true;
    }
    ~MapWatch() { xcb_disconnect(connection_); }
    bool ok() const { return ok_; }

    struct Mapped {
        double ms = -1;
        int width = 0;
        int height = 0;
    };
    // Waits for windows of `pid` to be mapped, from `from` on, until `enough` says so or the
    // deadline passes; `tick` runs at least every millisecond meanwhile.
    template <typename Enough, typename Tick>
    void watch(qint64 pid, Clock::time_point from, int timeoutMs, Enough enough, Tick tick) {
        const int fd = xcb_get_file_descriptor(connection_);
        while (msSince(from) < timeoutMs) {
            tick();
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                handle(event, pid, from);
                free(event);
            }
            if (enough(mapped_))
                return;
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 1);
        }
    }
    // Window identifiers of a client that has gone are given to the next one.
    void reset() {
        mapped_.clear();
        seen_.clear();
    }

private:
    void handle(xcb_generic_event_t* event, qint64 pid, Clock::time_point from) {
        switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                // A new top-level window: its own map events, wherever the window manager puts it.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, created->window, XCB_CW_EVENT_MASK,
                                             &mask);
                // Mapped before the mask took: seen here.
                xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, created->window), nullptr);
                if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED)
                    record(created->window, pid, from);
                free(attributes);
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                record(map->window, pid, from);
                break;
            }
            default:
                break;
        }
    }
    void record(xcb_window_t window, qint64 pid, Clock::time_point from) {
        const double at = msSince(from);
        if (std::any_of(seen_.begin(), seen_.end(), [&](xcb_window_t w) { return w == window; }))
            return;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property && xcb_get_property_value_length(property) == 4 &&
                          *static_cast<uint32_t*>(xcb_get_property_value(property)) == pid;
        free(property);
        if (!ours)
            return;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        seen_.push_back(window);
        mapped_.push_back(
            Mapped{at, geometry ? geometry->width : 0, geometry ? geometry->height : 0});
        free(geometry);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    bool ok_ = false;
    std::vector<xcb_window_t> seen_;
    std::vector<Mapped> mapped_;

public:
    const std::vector<Mapped>& mapped() const { return mapped_; }
};

}  // namespace zeto::measures
