/*
 * Turns the appearance override text into an AppearanceState and back. The first comma-separated
 * part sets scheme and contrast, later parts switch on flags, and one unknown part rejects the
 * whole text. overrideText writes what parseOverride accepts, so a state survives the round trip.
 */
#include "platform/appearance/Appearance.h"

#include <QStringList>

namespace zeto::appearance {

std::optional<AppearanceState> parseOverride(const QString& text) {
    // Case, outer spaces and empty parts do not matter: " Dark,,reduce-motion" gives dark with
    // reduced motion, while blank text or "," leaves no parts.
    const QStringList parts = text.trimmed().toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    AppearanceState state;
    const QString base = parts.first().trimmed();
    // Nothing to set: a default AppearanceState is already light with standard contrast.
    if (base == QLatin1String("light")) {
    } else if (base == QLatin1String("dark")) {
        state.scheme = ColorScheme::dark;
    } else if (base == QLatin1String("light-contrast")) {
        state.increasedContrast = true;
    } else if (base == QLatin1String("dark-contrast")) {
        state.scheme = ColorScheme::dark;
        state.increasedContrast = true;
    } else {
        return std::nullopt;
    }
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString flag = parts[i].trimmed();
        if (flag == QLatin1String("reduce-motion"))
            state.reduceMotion = true;
        else if (flag == QLatin1String("reduce-transparency"))
            state.reduceTransparency = true;
        else
            return std::nullopt;
    }
    return state;
}

QString overrideText(const AppearanceState& state) {
    QString text =
        state.scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (state.increasedContrast)
        text += QStringLiteral("-contrast");
    if (state.reduceMotion)
        text += QStringLiteral(",reduce-motion");
    if (state.reduceTransparency)
        text += QStringLiteral(",reduce-transparency");
    return text;
}

}  // namespace zeto::appearance
