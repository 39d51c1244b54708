/*
 * Turns colour tokens into concrete colours for four appearance variants. source() tells where a
 * token comes from: a system colour, one system colour laid over another, or a row of fixed
 * values. Drawing code calls color(), which finds the token in a table built once and resolves it
 * for the shared appearance at that moment; resolvedColor() takes the variant as an argument and
 * leaves that appearance aside. The functions at the end blend, measure and convert colours. Enum
 * values serve as array indexes here, so tables and enums must keep the same order.
 */
#include "designkit/ZRColor.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <array>
#include <cmath>
#include <mutex>

#include "designkit/ZRAppearance.h"

namespace zeto {
namespace {

// Indexed by the numeric value of ZRColor, and allZRColors() casts the indexes back to tokens. A
// new token needs its name at the matching place, and the 18 has to grow both here and in
// nsColor().
constexpr std::array<const char*, 18> kRawValues = {
    "canvas",    "surface",  "surfaceSunk", "ink",        "inkSecondary", "inkTertiary",
    "separator", "accent",   "onAccent",    "accentSoft", "link",         "paper",
    "mark",      "markSoft", "markInk",     "success",    "warning",      "danger"};

// Takes 0xRRGGBB: 0x3550B5 splits into 53, 80 and 181, each divided by 255.
QColor srgb(std::uint32_t rgb, double alpha) {
    return QColor::fromRgbF(static_cast<float>(((rgb >> 16) & 255) / 255.0),
                            static_cast<float>(((rgb >> 8) & 255) / 255.0),
                            static_cast<float>((rgb & 255) / 255.0), static_cast<float>(alpha));
}

// A semantic colour with one value for light and one for dark.
KitColor semantic(const char* name, ZRColorValue light, ZRColorValue dark) {
    // The values are captured by copy, because the provider runs after this call has returned.
    // isDark() alone chooses between them, so a high-contrast variant gets the same colour as its
    // normal one.
    return KitColor::dynamic(QString::fromLatin1(name), [light, dark](ZRColorVariant variant) {
        const ZRColorValue& v = isDark(variant) ? dark : light;
        return srgb(v.rgb, v.alpha);
    });
}

ZRColorVariant normalContrast(ZRColorVariant variant) {
    return isDark(variant) ? ZRColorVariant::dark : ZRColorVariant::light;
}

}  // namespace

const ZRColorValue& ZRColorSpec::value(ZRColorVariant variant) const {
    switch (variant) {
        case ZRColorVariant::light:
            return light;
        case ZRColorVariant::dark:
            return dark;
        case ZRColorVariant::lightHighContrast:
            return lightHighContrast;
        case ZRColorVariant::darkHighContrast:
            return darkHighContrast;
    }
    return light;
}

QColor ZRColorSpec::nsColor(ZRColorVariant variant) const {
    const ZRColorValue& v = value(variant);
    return srgb(v.rgb, v.alpha);
}

// With no provider set, resolve() returns this colour whatever the variant.
KitColor KitColor::fixed(const QColor& color) {
    KitColor c;
    c.fixed_ = color.toRgb();
    return c;
}

KitColor KitColor::dynamic(const QString& name, Provider provider) {
    KitColor c;
    c.name_ = name;
    c.provider_ = std::move(provider);
    return c;
}

QColor KitColor::resolve(ZRColorVariant variant) const {
    return provider_ ? provider_(variant) : fixed_;
}

// The variant is read at each call, so a QColor the caller keeps stays as it was when the
// appearance changes.
QColor KitColor::current() const {
    return resolve(ZRAppearance::shared().variant());
}

const KitColor& systemColor(SystemColor color) {
    // The rows are indexed by SystemColor and must keep its order. The two fills are faint black
    // in light and faint white in dark; source() lays them over the window background.
    static const std::array<KitColor, 6> table = {
        semantic("windowBackgroundColor", {0xF2F2F2, 1.0}, {0x1E1E1E, 1.0}),
        semantic("labelColor", {0x000000, 0.85}, {0xFFFFFF, 0.85}),
        semantic("separatorColor", {0x000000, 0.10}, {0xFFFFFF, 0.10}),
        semantic("quaternarySystemFillColor", {0x000000, 0.03}, {0xFFFFFF, 0.03}),
        semantic("secondarySystemFillColor", {0x000000, 0.08}, {0xFFFFFF, 0.10}),
        semantic("textBackgroundColor", {0xFFFFFF, 1.0}, {0x1E1E1E, 1.0}),
    };
    return table[static_cast<std::size_t>(color)];
}

QString rawValue(ZRColor token) {
    return QString::fromLatin1(kRawValues[static_cast<std::size_t>(token)]);
}

// The comparison is exact, so "Canvas" finds nothing while "canvas" finds its token.
std::optional<ZRColor> zrColorFromRawValue(const QString& raw) {
    for (std::size_t i = 0; i < kRawValues.size(); ++i)
        if (raw == QLatin1String(kRawValues[i]))
            return static_cast<ZRColor>(i);
    return std::nullopt;
}

QList<ZRColor> allZRColors() {
    QList<ZRColor> all;
    for (std::size_t i = 0; i < kRawValues.size(); ++i) all.append(static_cast<ZRColor>(i));
    return all;
}

QList<ZRColorVariant> allZRColorVariants() {
    return {ZRColorVariant::light, ZRColorVariant::dark, ZRColorVariant::lightHighContrast,
            ZRColorVariant::darkHighContrast};
}

bool isDark(ZRColorVariant variant) {
    return variant == ZRColorVariant::dark || variant == ZRColorVariant::darkHighContrast;
}

bool isHighContrast(ZRColorVariant variant) {
    return variant == ZRColorVariant::lightHighContrast ||
           variant == ZRColorVariant::darkHighContrast;
}

namespace zrcolor {

// Each row gives the light, dark, light high-contrast and dark high-contrast values, as 0xRRGGBB
// and alpha. The five tokens that fall to the default are those source() takes from system
// colours, and it asks for no spec for them.
ZRColorSpec spec(ZRColor token) {
    switch (token) {
        case ZRColor::inkSecondary:
            return {{0x000000, 0.62}, {0xFFFFFF, 0.62}, {0x000000, 0.78}, {0xFFFFFF, 0.80}};
        case ZRColor::inkTertiary:
            return {{0x000000, 0.57}, {0xFFFFFF, 0.52}, {0x000000, 0.70}, {0xFFFFFF, 0.70}};
        case ZRColor::accent:
            return {{0x3550B5, 1}, {0x5068D8, 1}, {0x27408F, 1}, {0x4D66D4, 1}};
        case ZRColor::onAccent:
            return {{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}};
        // These are the accent's own four colours made translucent, so a change of accent belongs
        // here too.
        case ZRColor::accentSoft:
            return {{0x3550B5, 0.12}, {0x5068D8, 0.24}, {0x27408F, 0.18}, {0x4D66D4, 0.40}};
        case ZRColor::link:
            return {{0x3550B5, 1}, {0x869BF0, 1}, {0x27408F, 1}, {0xA3B3F6, 1}};
        case ZRColor::paper:
            return {{0xFBF6EA, 1}, {0x14110B, 1}, {0xFFFCF4, 1}, {0x000000, 1}};
        case ZRColor::mark:
            return {{0xF8C63C, 1}, {0xE3B23C, 1}, {0xF8C63C, 1}, {0xF2C24A, 1}};
        case ZRColor::markSoft:
            return {{0xFBE7C6, 1}, {0x3A2E14, 1}, {0xF7DDAE, 1}, {0x4A3A18, 1}};
        case ZRColor::markInk:
            return {{0x3E2C08, 1}, {0x2A1B02, 1}, {0x2A1B02, 1}, {0x1A1000, 1}};
        case ZRColor::success:
            return {{0x2F7A4B, 1}, {0x6BC28F, 1}, {0x1D5A34, 1}, {0x8FD9AE, 1}};
        case ZRColor::warning:
            return {{0xA34A00, 1}, {0xFF9E33, 1}, {0x7A3700, 1}, {0xFFB55C, 1}};
        case ZRColor::danger:
            return {{0xB4372C, 1}, {0xE7877C, 1}, {0x8C2018, 1}, {0xF5A49B, 1}};
        default:
            return {};
    }
}

// The kind tells which fields are filled: color for system, color and over for layered, spec for
// values. Both nsColor() and resolvedColor() rely on this.
ZRColorSource source(ZRColor token) {
    ZRColorSource s;
    switch (token) {
        case ZRColor::canvas:
            s.kind = ZRColorSource::Kind::system;
            s.color = systemColor(SystemColor::windowBackground);
            break;
        case ZRColor::ink:
            s.kind = ZRColorSource::Kind::system;
            s.color = systemColor(SystemColor::label);
            break;
        case ZRColor::separator:
            s.kind = ZRColorSource::Kind::system;
            s.color = systemColor(SystemColor::separator);
            break;
        // In light, black at 0.03 over F2F2F2 gives 242 × 0.97, about 235 per channel; in dark,
        // white at 0.03 over 1E1E1E gives about 37.
        case ZRColor::surface:
            s.kind = ZRColorSource::Kind::layered;
            s.color = systemColor(SystemColor::quaternarySystemFill);
            s.over = systemColor(SystemColor::windowBackground);
            break;
        case ZRColor::surfaceSunk:
            s.kind = ZRColorSource::Kind::layered;
            s.color = systemColor(SystemColor::secondarySystemFill);
            s.over = systemColor(SystemColor::windowBackground);
            break;
        default:
            s.kind = ZRColorSource::Kind::values;
            s.spec = spec(token);
            break;
    }
    return s;
}

const KitColor& nsColor(ZRColor token) {
    static std::array<KitColor, 18> table;
    static std::once_flag built;
    // call_once lets several threads ask for a first colour at the same time; one fills the table
    // and the others wait. Providers are stored here, not resolved colours, so the table need not
    // be rebuilt when the appearance changes.
    std::call_once(built, [] {
        for (ZRColor t : allZRColors()) {
            const ZRColorSource s = source(t);
            const QString name = QStringLiteral("zr.") + rawValue(t);
            KitColor& entry = table[static_cast<std::size_t>(t)];
            switch (s.kind) {
                case ZRColorSource::Kind::system:
                    // A system token keeps the name of its system colour, such as "labelColor";
                    // the "zr." name goes to the entries made below.
                    entry = s.color;
                    break;
                case ZRColorSource::Kind::layered:
                    // The colours are copied into the provider because s ends with this pass of
                    // the loop.
                    entry = KitColor::dynamic(
                        name, [upper = s.color, lower = s.over](ZRColorVariant variant) {
                            return blendColor(upper.resolve(variant), lower.resolve(variant));
                        });
                    break;
                case ZRColorSource::Kind::values:
                    entry = KitColor::dynamic(name, [spec = s.spec](ZRColorVariant variant) {
                        return spec.nsColor(variant);
                    });
                    break;
            }
        }
    });
    return table[static_cast<std::size_t>(token)];
}

QColor color(ZRColor token) {
    return nsColor(token).current();
}

QColor color(ZRColor token, double opacity) {
    QColor c = color(token);
    // The opacity scales the token's own alpha instead of replacing it: accentSoft in light at 0.5
    // becomes 0.12 × 0.5 = 0.06. The product has to stay between 0 and 1.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
    return c;
}

// Contrast is dropped before resolving, so dark high contrast is looked up as dark.
QColor resolved(const KitColor& color, ZRColorVariant variant) {
    return color.resolve(normalContrast(variant)).toRgb();
}

// Works from source() directly, so it can answer for a variant other than the one in force, as the
// application palette needs. The values kind receives the variant unchanged and so keeps its
// high-contrast colours; the other two go through resolved().
QColor resolvedColor(ZRColor token, ZRColorVariant variant) {
    const ZRColorSource s = source(token);
    switch (s.kind) {
        case ZRColorSource::Kind::system:
            return resolved(s.color, variant);
        case ZRColorSource::Kind::layered:
            return blendColor(resolved(s.color, variant), resolved(s.over, variant));
        case ZRColorSource::Kind::values:
            return s.spec.nsColor(variant);
    }
    return {};
}

}  // namespace zrcolor

// Lays the upper colour over the lower one and returns an opaque result. An upper colour that is
// not valid leaves just the lower one.
QColor blendColor(const QColor& upperIn, const QColor& lowerIn) {
    const QColor lower = lowerIn.toRgb();
    double a = lower.alphaF();
    double fr = lower.redF(), fg = lower.greenF(), fb = lower.blueF();
    // A translucent lower colour is first laid over white: black at 0.85 becomes 0.15 per channel.
    // The negated test also lets a NaN alpha in, which then counts as 0 and gives white.
    if (!(a >= 1.0)) {
        if (std::isnan(a))
            a = 0;
        fr = 1 - a + a * fr;
        fg = 1 - a + a * fg;
        fb = 1 - a + a * fb;
    }
    if (!upperIn.isValid())
        return QColor::fromRgbF(float(fr), float(fg), float(fb), 1.0f);
    const QColor upper = upperIn.toRgb();
    const double u = upper.alphaF();
    // Ordinary source-over mixing: an upper alpha of 0.10 takes a tenth of the upper channel and
    // nine tenths of the lower.
    return QColor::fromRgbF(float(u * upper.redF() + (1 - u) * fr),
                            float(u * upper.greenF() + (1 - u) * fg),
                            float(u * upper.blueF() + (1 - u) * fb), 1.0f);
}

// Alpha plays no part here, so a translucent colour should be blended onto its background first. A
// colour that is not valid counts as black.
double relativeLuminance(const QColor& colorIn) {
    if (!colorIn.isValid())
        return 0.0;
    const QColor c = colorIn.toRgb();
    auto linear = [](double v) {
        // Undoes the sRGB transfer curve, since the weights below apply to linear light. They add
        // up to 1, so white gives 1.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Taking the larger value first makes the order of the arguments irrelevant and the ratio at
    // least 1. White against black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString hexString(const QColor& colorIn) {
    const QColor c = colorIn.toRgb();
    // Rounding matters because a stored channel can come back slightly under its whole number, and
    // cutting it off would lose one step.
    auto channel = [](double v) { return static_cast<int>(std::round(v * 255.0)); };
    return QString::asprintf("#%02X%02X%02X", channel(c.redF()), channel(c.greenF()),
                             channel(c.blueF()));
}

// Accepts six hex digits in either case, with one optional "#" and white space around the whole.
// "#3550b5" passes; "##3550B5", "# 3550B5" and the short "#35B" give nullopt.
std::optional<QColor> colorFromHexString(const QString& text) {
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('#')))
        rest.remove(0, 1);
    int graphemes = 0;
    // The finder starts at position 0 and returns -1 past the end, so the loop counts one for each
    // character and none for an empty text.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
    while (finder.toNextBoundary() > 0) ++graphemes;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (graphemes != 6 || !hex.match(rest).hasMatch())
        return std::nullopt;
    // The checks above leave exactly six hex digits, so the conversion cannot fail or exceed 24
    // bits.
    const std::uint32_t n = rest.toUInt(nullptr, 16);
    return srgb(n, 1.0);
}

}  // namespace zeto
