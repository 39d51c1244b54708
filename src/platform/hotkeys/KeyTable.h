#pragma once
#include <QString>
#include <cstdint>
#include <optional>

namespace zeto::keys {

// One key the hot keys know: its stored virtual key code, the X11 keysym that names it on every
// keyboard layout (looked up in the layout's first group, so a Hebrew layout means the same key),
// the Qt key it arrives as, and the name this desktop shows for it.
struct KeyEntry {
    std::uint32_t keyCode;
    std::uint32_t keysym;
    int qtKey;
    bool isKeypad;
    const char16_t* name;
};

// The key-pad keys F13 to F20 where the keyboard map names them otherwise: the evdev key codes
// of <FK13> to <FK20> (most maps call them XF86Tools, XF86Launch5...), 0 for any other key.
std::uint32_t evdevKeycodeOf(std::uint32_t keyCode);

// Letters, digits, F1 to F20, Space, Return, Tab, Escape, the arrows, the keypad and the
// punctuation keys of a US layout.
const std::initializer_list<KeyEntry>& keyTable();

std::optional<KeyEntry> entryForKeyCode(std::uint32_t keyCode);
std::optional<KeyEntry> entryForKeysym(std::uint32_t keysym);
// A Qt key (with whether it came from the keypad) as the table's entry.
std::optional<KeyEntry> entryForQtKey(int qtKey, bool keypad);

}  // namespace zeto::keys
