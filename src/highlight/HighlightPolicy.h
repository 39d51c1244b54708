#pragma once
#include <QColor>
#include <QString>
#include <optional>

#include "designkit/ZRColor.h"
#include "reading/HighlightPalette.h"

// The user's one highlight colour turned into the colours every highlight is drawn with, for the
// screen of another application or for a page whose paper and text colours are known. Text read
// through the translucent fills keeps a contrast of at least 4.5:1. Main thread.
namespace zeto::HighlightPolicy {

using Palette = HighlightPalette;

// The stored default; it stands for the design kit's brand highlighter, not for this colour.
inline constexpr char kDefaultHex[] = "#FFD60A";
inline constexpr double kMinimumContrast = 4.5;

struct Backdrop {
    enum class Kind { page, screen };
    Kind kind = Kind::screen;
    // Page only; resolved in the palette's appearance.
    KitColor background;
    KitColor text;

    static Backdrop page(KitColor background, KitColor text);
    static Backdrop screen() { return {}; }
};

// The user's highlight colour: the brand highlighter for no value, the default or anything that is
// not a colour; a dynamic colour until a palette resolves it.
KitColor color(const std::optional<QString>& hex);
// The palette of `base` for the backdrop, resolved in `appearance`.
Palette palette(const KitColor& base, const Backdrop& backdrop, ZRColorVariant appearance);
// Whether the stored setting selects a colour picker's swatch.
bool hexMatches(const QString& stored, const QString& swatch);

// The parts, exposed for the checks that pin them.
QColor opaqueSRGB(const QColor& color);
// `a` painted at opacity `t` over `b`, opaque.
QColor mix(const QColor& a, const QColor& b, double t);
// The label colour (of the light or the dark appearance), or black or white, that reads best on
// the fill.
QColor readableInk(const QColor& fill);
// The palette of an opaque base over a backdrop whose colours are already resolved.
Palette makePalette(const QColor& base, const std::optional<std::pair<QColor, QColor>>& page);

}  // namespace zeto::HighlightPolicy
