#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
#define explicit explicit_  // xkb.h names a struct member 'explicit'
#include <xcb/xkb.h>
#undef explicit

#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <cstdlib>

#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/hotkeys/KeyTable.h"
#include "platform/log/Log.h"
#include "platform/x11/linux/XcbConnection.h"

namespace zeto::hotkeys {

namespace {

constexpr std::uint16_t kMod1 = XCB_MOD_MASK_1;  // Alt
constexpr std::uint16_t kMod4 = XCB_MOD_MASK_4;  // Super

std::uint16_t x11Modifiers(std::uint32_t carbon) {
    std::uint16_t mask = 0;
    if (carbon & controlKey)
        mask |= XCB_MOD_MASK_CONTROL;
    if (carbon & shiftKey)
        mask |= XCB_MOD_MASK_SHIFT;
    if (carbon & optionKey)
        mask |= kMod1;
    if (carbon & cmdKey)
        mask |= kMod4;
    return mask;
}

// The modifier bit that Num_Lock sets on this server (usually Mod2).
std::uint16_t numLockMask(xcb_connection_t* c, xcb_key_symbols_t* syms) {
    xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(syms, 0xff7f);
    auto* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    std::uint16_t mask = 0;
    if (numLock && reply) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        for (int i = 0; i < 8 * perModifier; ++i)
            for (xcb_keycode_t* k = numLock; *k != XCB_NO_SYMBOL; ++k)
                if (codes[i] == *k)
                    mask = std::uint16_t(1u << (i / perModifier));
    }
    std::free(numLock);
    std::free(reply);
    return mask;
}

struct Registration {
    std::uint32_t id;
    std::uint32_t keyCode;
    std::uint32_t modifiers;
    std::uint16_t mask;
    QList<xcb_keycode_t> keycodes;
};

class XcbGlobalHotKeys final : public GlobalHotKeys {
public:
    XcbGlobalHotKeys() {
        c_ = x11::openXcbConnection();
        if (!c_) {
            qCInfo(log::hotkey(), "No X display: global hot keys unavailable");
            return;
        }
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it))
            roots_.append(it.data->root);
        syms_ = xcb_key_symbols_alloc(c_);
        numLock_ = numLockMask(c_, syms_);
        detectableRepeat_ = enableDetectableAutoRepeat();
        rawReleases_ = selectRawKeyReleases();
        notifier_ =
            std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    }

    ~XcbGlobalHotKeys() override {
        if (!c_)
            return;
        notifier_.reset();
        for (const Registration& r : std::as_const(registrations_)) ungrab(r);
        xcb_flush(c_);
        xcb_key_symbols_free(syms_);
        xcb_disconnect(c_);
    }

    void setHandler(Handler handler) override { handler_ = std::move(handler); }
    void setReleaseHandler(Handler handler) override { releaseHandler_ = std::move(handler); }
    bool chordHeld() const override { return !rawReleases_ && !held_.isEmpty(); }

    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id,
                       Ref* ref) override {
        if (!c_)
            return kHotKeyInvalid;
        const auto entry = keys::entryForKeyCode(keyCode);
        if (!entry)
            return kHotKeyInvalid;
        Registration r{id, keyCode, modifiers, x11Modifiers(modifiers), {}};
        // One process grabbing the same chord twice would silently share it: refuse, as the
        // server refuses another client.
        for (const Registration& other : std::as_const(registrations_))
            if (other.keyCode == keyCode && other.modifiers == modifiers)
                return kHotKeyExists;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms_, entry->keysym);
        for (xcb_keycode_t* k = codes; k && *k != XCB_NO_SYMBOL; ++k)
            if (!r.keycodes.contains(*k))
                r.keycodes.append(*k);
        std::free(codes);
        // A USB key pad's F13 to F20 arrive at their evdev codes whatever the map names them.
        if (r.keycodes.isEmpty() && keys::evdevKeycodeOf(keyCode) != 0 && isEvdevMap())
            r.keycodes.append(xcb_keycode_t(keys::evdevKeycodeOf(keyCode)));
        if (r.keycodes.isEmpty())
            return kHotKeyInvalid;

        QList<xcb_void_cookie_t> cookies;
        for (xcb_window_t root : std::as_const(roots_))
            for (xcb_keycode_t k : std::as_const(r.keycodes))
                for (std::uint16_t lock : lockVariants())
                    cookies.append(xcb_grab_key_checked(c_, 1, root, r.mask | lock, k,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        int status = 0;
        for (const xcb_void_cookie_t& cookie : cookies) {
            if (xcb_generic_error_t* e = xcb_request_check(c_, cookie)) {
                if (status == 0)
                    status = e->error_code == XCB_ACCESS ? kHotKeyExists : kHotKeyInvalid;
                std::free(e);
            }
        }
        if (status != 0) {
            ungrab(r);  // releases only the variants this client got
            xcb_flush(c_);
            drain();
            return status;
        }
        *ref = ++next_;
        registrations_.insert(*ref, r);
        drain();
        return 0;
    }

    void unregisterHotKey(Ref ref) override {
        const auto it = registrations_.find(ref);
        if (it == registrations_.end() || !c_)
            return;
        ungrab(*it);
        for (xcb_keycode_t k : std::as_const(it->keycodes)) held_.remove(k);
        registrations_.erase(it);
        xcb_flush(c_);
    }

private:
    QList<std::uint16_t> lockVariants() const {
        return {0, XCB_MOD_MASK_LOCK, numLock_, std::uint16_t(numLock_ | XCB_MOD_MASK_LOCK)};
    }

    void ungrab(const Registration& r) {
        for (xcb_window_t root : std::as_const(roots_))
            for (xcb_keycode_t k : r.keycodes)
                for (std::uint16_t lock : lockVariants())
                    xcb_ungrab_key(c_, k, root, r.mask | lock);
    }

    // Whether the server numbers its keys as evdev does (Xorg with libinput or evdev, Xwayland):
    // its F1 key sits at 67.
    bool isEvdevMap() {
        xcb_keycode_t* f1 = xcb_key_symbols_get_keycode(syms_, 0xffbe);
        const bool evdev = f1 && *f1 == 67;
        std::free(f1);
        return evdev;
    }

    // With detectable auto-repeat a held key sends presses without releases.
    bool enableDetectableAutoRepeat() {
        std::free(xcb_xkb_use_extension_reply(c_, xcb_xkb_use_extension(c_, 1, 0), nullptr));
        auto* flags = xcb_xkb_per_client_flags_reply(
            c_,
            xcb_xkb_per_client_flags(c_, XCB_XKB_ID_USE_CORE_KBD,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
            nullptr);
        const bool on = flags && (flags->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);
        std::free(flags);
        return on;
    }

    // The keys' real releases wherever the focus is (XInput 2.1 sends raw events to every client
    // that asks, grab or none): with them the keyboard can be let go of at the chord's press.
    // The extension's major opcode, or 0 without them.
    std::uint8_t selectRawKeyReleases() {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &xcb_input_id);
        if (!extension || !extension->present)
            return 0;
        auto* version =
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 1), nullptr);
        const bool recent =
            version && (version->major_version > 2 ||
                        (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        if (!recent)
            return 0;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        bool selected = true;
        for (const xcb_window_t root : std::as_const(roots_))
            if (xcb_generic_error_t* error = xcb_request_check(
                    c_, xcb_input_xi_select_events_checked(c_, root, 1, &select.head))) {
                selected = false;
                std::free(error);
            }
        return selected ? extension->major_opcode : 0;
    }

    const Registration* match(xcb_keycode_t keycode, std::uint16_t state) const {
        const std::uint16_t mods = state & ~(XCB_MOD_MASK_LOCK | numLock_) &
                                   (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | kMod1 | kMod4);
        for (const Registration& r : registrations_)
            if (r.mask == mods && r.keycodes.contains(keycode))
                return &r;
        return nullptr;
    }

    void drain() {
        if (!c_)
            return;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
            handle(ev);
            std::free(ev);
        }
    }

    void handle(xcb_generic_event_t* ev) {
        const std::uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(syms_, reinterpret_cast<xcb_mapping_notify_event_t*>(ev));
            return;
        }
        if (type == XCB_GE_GENERIC && rawReleases_) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
            if (generic->extension == rawReleases_ &&
                generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                released(xcb_keycode_t(
                    reinterpret_cast<xcb_input_raw_key_release_event_t*>(ev)->detail));
            return;
        }
        if (type == XCB_KEY_RELEASE) {
            auto* release = reinterpret_cast<xcb_key_release_event_t*>(ev);
            if (!detectableRepeat_) {
                // Classic auto-repeat: a release and a press with one timestamp.
                xcb_generic_event_t* next = xcb_poll_for_event(c_);
                if (next) {
                    auto* press = reinterpret_cast<xcb_key_press_event_t*>(next);
                    const bool repeat = (next->response_type & 0x7f) == XCB_KEY_PRESS &&
                                        press->detail == release->detail &&
                                        press->time == release->time;
                    if (repeat) {
                        qCDebug(log::hotkey(), "auto-repeat of key %u ignored", press->detail);
                    } else {
                        released(release->detail);
                        handle(next);
                    }
                    std::free(next);
                    return;
                }
            }
            released(release->detail);
            return;
        }
        if (type != XCB_KEY_PRESS)
            return;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(ev);
        const Registration* r = match(press->detail, press->state);
        if (!r)
            return;
        // The press made our passive grab hold the keyboard until the key comes up, the focused
        // window's focus taken meanwhile (a busy toolkit redraws for it, and the server hands on
        // the key's release late). Its real release comes as a raw event anyway: let go at once,
        // so that a read of the focused window need not wait for that release.
        if (rawReleases_) {
            xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
            xcb_flush(c_);
        }
        if (held_.contains(press->detail)) {
            qCDebug(log::hotkey(), "auto-repeat of id %u ignored", r->id);
            return;
        }
        held_.insert(press->detail, r->id);
        // The server's time is its monotonic clock in milliseconds (Xorg and Xvfb on Linux).
        qCDebug(log::hotkey(), "hop hot key at %lld us (server time %u ms)",
                log::monotonicMicroseconds(), unsigned(press->time));
        if (handler_)
            handler_(r->id);
    }

    void released(xcb_keycode_t keycode) {
        const auto it = held_.constFind(keycode);
        if (it == held_.constEnd())
            return;
        const std::uint32_t id = *it;
        held_.erase(it);
        if (releaseHandler_)
            releaseHandler_(id);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_key_symbols_t* syms_ = nullptr;
    QList<xcb_window_t> roots_;
    std::uint16_t numLock_ = 0;
    bool detectableRepeat_ = false;
    std::uint8_t rawReleases_ = 0;  // the input extension's opcode when its raw releases come
    QHash<Ref, Registration> registrations_;
    QHash<xcb_keycode_t, std::uint32_t> held_;  // the keys of delivered presses, with their ids
    Ref next_ = 0;
    Handler handler_;
    Handler releaseHandler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace

std::unique_ptr<GlobalHotKeys> makeX11GlobalHotKeys() {
    return std::make_unique<XcbGlobalHotKeys>();
}

std::optional<std::uint32_t> keyCodeForScanCode(std::uint32_t scanCode) {
    if (scanCode == 0 || scanCode > 255)
        return std::nullopt;
    // One connection for the process's lookups; the keyboard map is read afresh each time.
    static xcb_connection_t* const c = x11::openXcbConnection();
    if (!c)
        return std::nullopt;
    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    std::optional<std::uint32_t> keyCode;
    // The first group's columns come first: a Latin first group names the key whatever the
    // active layout is; the keypad's digits sit in its second column.
    for (int column = 0; column < 4 && !keyCode; ++column) {
        const xcb_keysym_t sym = xcb_key_symbols_get_keysym(syms, xcb_keycode_t(scanCode), column);
        if (const auto entry = keys::entryForKeysym(sym))
            keyCode = entry->keyCode;
    }
    xcb_key_symbols_free(syms);
    return keyCode;
}

}  // namespace zeto::hotkeys
