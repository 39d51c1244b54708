/*
 * Implements the hot-key interface in memory, with no window system. Registering adds to a public
 * list of grabs that callers can inspect, and press and release drive the stored handlers directly
 * by id. An id counts as held only after a press with hold set, until its release.
 */
#pragma once
#include <QList>
#include <QSet>
#include <utility>

#include "platform/hotkeys/GlobalHotKeys.h"

namespace zeto::hotkeys {

// Records every grab; chords in `taken` are refused as held by another client.
class FakeGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Grab {
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        std::uint32_t id;
        Ref ref;
        bool operator==(const Grab&) const = default;
    };

    QList<Grab> grabs;  // the ones held now, in registration order
    // Pairs of key code and modifiers, compared exactly and only when a chord is registered;
    // adding one later leaves an existing grab in place.
    QList<std::pair<std::uint32_t, std::uint32_t>> taken;
    // Counts attempts, refused ones included.
    int registrations = 0;
    // Counts calls to unregisterHotKey, even for a reference that matches no grab.
    int releases = 0;

    void setHandler(Handler handler) override { handler_ = std::move(handler); }
    void setReleaseHandler(Handler handler) override { releaseHandler_ = std::move(handler); }
    bool chordHeld() const override { return !held_.isEmpty(); }
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id,
                       Ref* ref) override {
        ++registrations;
        if (taken.contains({keyCode, modifiers}))
            return kHotKeyExists;
        *ref = ++next_;
        grabs.append({keyCode, modifiers, id, *ref});
        return 0;
    }
    void unregisterHotKey(Ref ref) override {
        ++releases;
        grabs.removeIf([ref](const Grab& g) { return g.ref == ref; });
    }
    bool holds(std::uint32_t keyCode, std::uint32_t modifiers) const {
        for (const Grab& g : grabs)
            if (g.keyCode == keyCode && g.modifiers == modifiers)
                return true;
        return false;
    }
    // A press as the platform delivers it; with `hold` its key stays down until release(id).
    void press(std::uint32_t id, bool hold = false) {
        // Marked before the handler runs, so chordHeld is already true inside it.
        if (hold)
            held_.insert(id);
        if (handler_)
            handler_(id);
    }
    void release(std::uint32_t id) {
        // An id that was not held calls nothing, so a second release is silent.
        if (held_.remove(id) && releaseHandler_)
            releaseHandler_(id);
    }

private:
    Handler handler_;
    Handler releaseHandler_;
    QSet<std::uint32_t> held_;
    // Raised before use, so the first reference is 1; a refused chord uses up no number.
    Ref next_ = 0;
};

}  // namespace zeto::hotkeys
