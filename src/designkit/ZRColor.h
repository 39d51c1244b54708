#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zeto {

// The kit's colour tokens, in case order.
enum class ZRColor {
    canvas,
    surface,
    surfaceSunk,
    ink,
    inkSecondary,
    inkTertiary,
    separator,
    accent,
    onAccent,
    accentSoft,
    link,
    paper,
    mark,
    markSoft,
    markInk,
    success,
    warning,
    danger,
};

enum class ZRColorVariant { light, dark, lightHighContrast, darkHighContrast };

struct ZRColorValue {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    double alpha = 1.0;
    bool operator==(const ZRColorValue&) const = default;
};

struct ZRColorSpec {
    ZRColorValue light, dark, lightHighContrast, darkHighContrast;
    const ZRColorValue& value(ZRColorVariant variant) const;
    // The variant's value as a static sRGB colour.
    QColor nsColor(ZRColorVariant variant) const;
    bool operator==(const ZRColorSpec&) const = default;
};

// A colour that may follow the appearance: fixed, or computed for the variant it is resolved in.
class KitColor {
public:
    using Provider = std::function<QColor(ZRColorVariant)>;
    KitColor() = default;
    static KitColor fixed(const QColor& color);
    static KitColor dynamic(const QString& name, Provider provider);

    QColor resolve(ZRColorVariant variant) const;
    // The colour under the kit's current appearance.
    QColor current() const;
    QString name() const { return name_; }
    bool isDynamic() const { return static_cast<bool>(provider_); }

private:
    QString name_;
    QColor fixed_;
    Provider provider_;
};

// The desktop's semantic colours the tokens build on; their values are this platform's own.
enum class SystemColor {
    windowBackground,
    label,
    separator,
    quaternarySystemFill,
    secondarySystemFill,
    textBackground
};
const KitColor& systemColor(SystemColor color);

struct ZRColorSource {
    enum class Kind { system, layered, values };
    Kind kind = Kind::values;
    KitColor color;  // system: the colour; layered: the upper colour
    KitColor over;   // layered: the lower colour
    ZRColorSpec spec;
};

QString rawValue(ZRColor token);
std::optional<ZRColor> zrColorFromRawValue(const QString& raw);
QList<ZRColor> allZRColors();
QList<ZRColorVariant> allZRColorVariants();
bool isDark(ZRColorVariant variant);
bool isHighContrast(ZRColorVariant variant);

namespace zrcolor {
ZRColorSource source(ZRColor token);
// Defined for the thirteen palette tokens only.
ZRColorSpec spec(ZRColor token);
// The token's shared appearance-following colour (built once).
const KitColor& nsColor(ZRColor token);
// The token's colour under the kit's current appearance.
QColor color(ZRColor token);
QColor color(ZRColor token, double opacity);
// A static sRGB copy of a colour as it looks in a variant; the high-contrast variants resolve
// like their ordinary counterparts.
QColor resolved(const KitColor& color, ZRColorVariant variant);
QColor resolvedColor(ZRColor token, ZRColorVariant variant);
}  // namespace zrcolor

// `upper` composited over `lower` (flattened onto white first), always opaque.
QColor blendColor(const QColor& upper, const QColor& lower);
double relativeLuminance(const QColor& color);
double contrastRatio(const QColor& a, const QColor& b);
QString hexString(const QColor& color);
std::optional<QColor> colorFromHexString(const QString& text);

}  // namespace zeto
