#pragma once

namespace zeto {

// The four flags a control is drawn from and animates on.
struct ZRControlState {
    bool isHovered = false;
    bool isPressed = false;
    bool isFocused = false;
    bool isEnabled = true;
    bool operator==(const ZRControlState&) const = default;
};

}  // namespace zeto
