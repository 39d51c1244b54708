/*
 * Tells whether a compositing manager runs by asking who owns the screen's _NET_WM_CM_S selection.
 * The constructor subscribes to owner changes through XFIXES and reads the first state; after that
 * a socket notifier calls drain(), which asks again and emits compositingChanged when the answer
 * differs. Without a display the answer stays false, and without XFIXES it stays as first read.
 */
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <cstring>

#include "platform/log/Log.h"
#include "platform/x11/CompositorWatch.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::x11 {
namespace {

class XcbCompositorWatch final : public CompositorWatch {
public:
    XcbCompositorWatch() {
        int screen = 0;
        c_ = openXcbConnection(&screen);
        if (!c_)
            return;
        // The selection is named per screen: a DISPLAY of ":0.1" gives screen 1 and so
        // _NET_WM_CM_S1.
        selection_ = internAtom(c_, ("_NET_WM_CM_S" + QByteArray::number(screen)).constData());
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        if (fixes && fixes->present) {
            fixesEvent_ = fixes->first_event;
            // XFIXES wants the client's version before its other requests; the reply itself is of
            // no interest and is freed at once.
            std::free(xcb_xfixes_query_version_reply(
                c_,
                xcb_xfixes_query_version(c_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
                nullptr));
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
            for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
            const xcb_window_t root = it.data->root;
            // Events need a window of ours to arrive on.
            window_ = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_xfixes_select_selection_input(
                c_, window_, selection_,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(c_);
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_),
                                                          QSocketNotifier::Read);
            connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
        }
        // Read after the subscription, so a manager that starts in between still raises an event.
        compositing_ = queryOwner();
        qCInfo(log::highlight(), "Compositing manager: %s", compositing_ ? "running" : "none");
    }

    ~XcbCompositorWatch() override {
        // The notifier goes before the descriptor it watches is closed; left to member destruction
        // it would go after.
        notifier_.reset();
        if (c_)
            xcb_disconnect(c_);
    }

    bool isCompositing() const override { return compositing_; }

private:
    bool queryOwner() {
        if (!c_ || selection_ == XCB_NONE)
            return false;
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr);
        const bool owned = r && r->owner != XCB_NONE;
        std::free(r);
        return owned;
    }

    void drain() {
        bool changed = false;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            // The top bit only marks an event sent by another client, so it is masked off before
            // comparing.
            if ((ev->response_type & 0x7f) == fixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
                changed = true;
            std::free(ev);
        }
        if (!changed)
            return;
        // Several events in one batch lead to a single query, and a manager replaced by another at
        // once changes nothing here.
        const bool now = queryOwner();
        if (now == compositing_)
            return;
        compositing_ = now;
        qCInfo(log::highlight(), "Compositing manager %s", now ? "started" : "stopped");
        emit compositingChanged(now);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_window_t window_ = 0;
    uint8_t fixesEvent_ = 0;
    bool compositing_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<CompositorWatch> makeDesktopCompositorWatch() {
    return std::make_unique<XcbCompositorWatch>();
}

}  // namespace zeto::x11
