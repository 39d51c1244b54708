#include "foundation/DyslexiaPaneStyle.h"

#include <algorithm>
#include <cmath>

namespace zeto {
namespace {

// A stored NaN would poison the layout; it counts as the lower limit.
double limited(double value, double low, double high) {
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

}  // namespace

std::optional<DyslexiaPaneStyle> DyslexiaPaneStyle::from(const AppSettings& settings) {
    if (!settings.dyslexiaModeEnabled)
        return std::nullopt;
    return DyslexiaPaneStyle{limited(settings.dyslexiaLetterSpacing, 0.0, 5.0),
                             limited(settings.dyslexiaWordSpacing, 0.0, 8.0),
                             limited(settings.dyslexiaLineSpacing, 1.0, 2.5),
                             settings.bionicReadingEnabled, settings.lineFocusEnabled};
}

}  // namespace zeto
