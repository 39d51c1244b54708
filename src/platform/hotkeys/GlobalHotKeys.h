#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zeto::hotkeys {

// Modifier bits as stored with a chord: command is Super, option is Alt on this desktop.
inline constexpr std::uint32_t cmdKey = 0x100;
inline constexpr std::uint32_t shiftKey = 0x200;
inline constexpr std::uint32_t optionKey = 0x800;
inline constexpr std::uint32_t controlKey = 0x1000;

// Registration statuses (0 is success), numbered as the stored log lines have always shown them.
inline constexpr int kHotKeyExists = -9878;   // another client holds the chord
inline constexpr int kHotKeyInvalid = -9879;  // no such key on this keyboard, or no display

// System-wide key chords. A press of a registered chord calls the handler once with its id, on
// the thread that owns the facility (the main thread); holding the keys does not repeat it.
class GlobalHotKeys {
public:
    using Handler = std::function<void(std::uint32_t id)>;
    using Ref = std::uint64_t;

    virtual ~GlobalHotKeys() = default;
    virtual void setHandler(Handler handler) = 0;
    // Called with a chord's id when the key of its delivered press comes up. The chord's
    // modifiers may still be down: their releases are not seen here.
    virtual void setReleaseHandler(Handler handler) = 0;
    // Whether a delivered press still holds the keyboard away from the focused window: its key
    // is still down, as far as the events seen so far tell, and the keyboard was not let go of
    // at the press (which the window system allows where it tells the key's release anyway).
    virtual bool chordHeld() const = 0;
    // Grabs the chord; 0 and a reference, or a non-zero status and nothing held.
    virtual int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t id,
                               Ref* ref) = 0;
    virtual void unregisterHotKey(Ref ref) = 0;
};

// The X server's passive key grabs on the root window of every screen, through a connection of
// our own; every operation fails with kHotKeyInvalid when there is no display.
std::unique_ptr<GlobalHotKeys> makeX11GlobalHotKeys();

// The name of the first-group key behind a hardware key code (an event's native scan code) as a
// stored key code, so a Hebrew layout records the key under its Latin name; none off X11.
std::optional<std::uint32_t> keyCodeForScanCode(std::uint32_t scanCode);

}  // namespace zeto::hotkeys
