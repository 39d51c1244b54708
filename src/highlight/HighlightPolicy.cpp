#include "highlight/HighlightPolicy.h"

#include <algorithm>

namespace zeto::HighlightPolicy {
namespace {

// The light-appearance value of the brand highlighter, for colours that cannot be converted.
const QColor kFallback = QColor::fromRgb(248, 198, 60);

constexpr double kScreenSentenceAlpha = 0.12;
constexpr double kScreenFirstWordAlpha = 0.55;
constexpr double kRingAlpha = 0.85;
constexpr double kAlphaStep = 0.05;
// The search stops once the alpha is no longer above this, and then uses kAlphaFloor.
constexpr double kAlphaStop = 0.151;
constexpr double kAlphaFloor = 0.15;

// Colour arithmetic in double precision: QColor keeps 16 bits a channel, enough for the result but
// not for comparing contrasts at the 4.5 boundary over several mixes.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgbOf(const QColor& color) {
    const QColor c = opaqueSRGB(color);
    return {c.redF(), c.greenF(), c.blueF()};
}

Rgb mixed(const Rgb& a, const Rgb& b, double t) {
    return {t * a.r + (1 - t) * b.r, t * a.g + (1 - t) * b.g, t * a.b + (1 - t) * b.b};
}

double luminance(const Rgb& c) {
    return relativeLuminance(QColor::fromRgbF(float(c.r), float(c.g), float(c.b)));
}

double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool passes(const Rgb& a, const Rgb& b) {
    return contrast(a, b) >= kMinimumContrast;
}

QColor withAlpha(const QColor& base, double alpha) {
    QColor c = base;
    c.setAlphaF(float(alpha));
    return c;
}

QColor toColor(const Rgb& c) {
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1.0f);
}

// The first alpha, from `start` down in steps, at which `readable` holds; the floor once the
// search is no longer above the stop (the floor itself is not tested).
template <class Readable>
double firstReadableAlpha(double start, Readable readable) {
    double w = start;
    while (!readable(w)) {
        w -= kAlphaStep;
        if (!(w > kAlphaStop))
            return kAlphaFloor;
    }
    return w;
}

QString normalized(const QString& hex) {
    QString n = hex.trimmed().toUpper();
    if (!n.startsWith(QLatin1Char('#')))
        n.prepend(QLatin1Char('#'));
    return n;
}

}  // namespace

Backdrop Backdrop::page(KitColor background, KitColor text) {
    return {Kind::page, std::move(background), std::move(text)};
}

KitColor color(const std::optional<QString>& hex) {
    const KitColor& mark = zrcolor::nsColor(ZRColor::mark);
    if (!hex || normalized(*hex) == QLatin1String(kDefaultHex))
        return mark;
    if (const std::optional<QColor> parsed = colorFromHexString(*hex))
        return KitColor::fixed(*parsed);
    return mark;
}

QColor opaqueSRGB(const QColor& color) {
    QColor c = color.isValid() ? color.toRgb() : kFallback;
    c.setAlphaF(1.0f);
    return c;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return toColor(mixed(rgbOf(a), rgbOf(b), t));
}

QColor readableInk(const QColor& fill) {
    const Rgb f = rgbOf(fill);
    const KitColor& label = systemColor(SystemColor::label);
    const QColor light = zrcolor::resolved(label, ZRColorVariant::light);
    const QColor dark = zrcolor::resolved(label, ZRColorVariant::dark);
    const double lightRatio = contrast(rgbOf(light), f), darkRatio = contrast(rgbOf(dark), f);
    const QColor& best = darkRatio > lightRatio ? dark : light;
    if (contrast(rgbOf(best), f) >= kMinimumContrast)
        return best;
    const QColor black = QColor::fromRgbF(0, 0, 0, 1), white = QColor::fromRgbF(1, 1, 1, 1);
    return contrast({1, 1, 1}, f) > contrast({0, 0, 0}, f) ? white : black;
}

Palette makePalette(const QColor& baseColor, const std::optional<std::pair<QColor, QColor>>& page) {
    const QColor base = opaqueSRGB(baseColor);
    const Rgb b = rgbOf(base);
    Palette palette;
    if (!page) {
        const double s = kScreenSentenceAlpha;
        const Rgb pairs[2][2] = {{{1, 1, 1}, {0, 0, 0}}, {{0.118, 0.118, 0.118}, {1, 1, 1}}};
        // Each colour seen through the sentence fill and then through the word fill.
        const auto seen = [&](const Rgb& c, double w) { return mixed(b, mixed(b, c, s), w); };
        const double w = firstReadableAlpha(kScreenFirstWordAlpha, [&](double alpha) {
            return std::all_of(std::begin(pairs), std::end(pairs), [&](const Rgb(&p)[2]) {
                return passes(seen(p[0], alpha), seen(p[1], alpha));
            });
        });
        palette.sentence = withAlpha(base, s);
        palette.word = withAlpha(base, w);
        palette.wordRing = withAlpha(base, kRingAlpha);
        return palette;
    }
    const Rgb paper = rgbOf(page->first), text = rgbOf(page->second);
    const double s = passes(text, mixed(b, paper, 0.18)) ? 0.18 : 0.15;
    const Rgb underSentence = mixed(b, paper, s);
    const double w = firstReadableAlpha(luminance(paper) < 0.18 ? 0.9 : 0.55, [&](double alpha) {
        const Rgb fill = mixed(b, underSentence, alpha);
        return passes(rgbOf(readableInk(toColor(fill))), fill);
    });
    palette.sentence = withAlpha(base, s);
    palette.word = withAlpha(base, w);
    palette.wordInk = readableInk(toColor(mixed(b, underSentence, w)));
    return palette;
}

Palette palette(const KitColor& base, const Backdrop& backdrop, ZRColorVariant appearance) {
    // Resolved in the appearance itself, high contrast included (the brand highlighter has values
    // of its own there).
    const auto in = [&](const KitColor& c) { return c.resolve(appearance).toRgb(); };
    if (backdrop.kind == Backdrop::Kind::screen)
        return makePalette(in(base), std::nullopt);
    return makePalette(in(base), std::make_pair(in(backdrop.background), in(backdrop.text)));
}

bool hexMatches(const QString& stored, const QString& swatch) {
    if (normalized(swatch) == QLatin1String(kDefaultHex))
        return normalized(stored) == QLatin1String(kDefaultHex);
    return stored.trimmed().toUpper() == swatch.toUpper();
}

}  // namespace zeto::HighlightPolicy
