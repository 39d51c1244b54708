#pragma once
#include <optional>

#include "foundation/AppSettings.h"

namespace zeto {

// The reading pane's dyslexia style.
struct DyslexiaPaneStyle {
    double letterSpacing = 0;
    double wordSpacing = 0;
    double lineSpacing = 1;
    bool bionic = false;
    bool lineFocus = false;

    bool operator==(const DyslexiaPaneStyle&) const = default;

    // None unless dyslexia mode is on; the spacings limited to 0-5, 0-8 and 1.0-2.5 (the settings
    // keep whatever was stored).
    static std::optional<DyslexiaPaneStyle> from(const AppSettings& settings);
};

}  // namespace zeto
