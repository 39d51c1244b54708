/*
 * Maps each hot-key action to its localised title and its field in the settings, and finds actions
 * that share a chord. The clash message builds on both: it looks up the action's chord, searches
 * the other actions for the same one, and words the text by the outcome.
 */
#include "player/HotkeyAction.h"

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"

namespace zeto {

// This order decides which action conflict() returns when several share a chord.
QList<HotkeyAction> allHotkeyActions() {
    return {HotkeyAction::fullScreen, HotkeyAction::region, HotkeyAction::translate,
            HotkeyAction::readText, HotkeyAction::pause};
}

QString title(HotkeyAction action) {
    switch (action) {
        case HotkeyAction::fullScreen:
            return localizedString(QStringLiteral("Read full screen"));
        case HotkeyAction::region:
            return localizedString(QStringLiteral("Read region"));
        case HotkeyAction::translate:
            return localizedString(QStringLiteral("Translate region"));
        case HotkeyAction::readText:
            return localizedString(QStringLiteral("Read selected text"));
        case HotkeyAction::pause:
            return localizedString(QStringLiteral("Pause / resume reading"));
    }
    return {};
}

// The pause field is returned after the switch, so there is a valid reference to return on every
// path.
Hotkey& hotkeyField(AppSettings& settings, HotkeyAction action) {
    switch (action) {
        case HotkeyAction::fullScreen:
            return settings.fullScreenHotkey;
        case HotkeyAction::region:
            return settings.regionHotkey;
        case HotkeyAction::translate:
            return settings.translateHotkey;
        case HotkeyAction::readText:
            return settings.readTextHotkey;
        case HotkeyAction::pause:
            break;
    }
    return settings.pauseHotkey;
}

const Hotkey& hotkeyField(const AppSettings& settings, HotkeyAction action) {
    // Casting const away is harmless here because the other overload only selects a member and
    // writes nothing; the result is const again.
    return hotkeyField(const_cast<AppSettings&>(settings), action);
}

std::optional<HotkeyAction> HotkeyActions::conflict(const Hotkey& hotkey,
                                                    const AppSettings& settings,
                                                    HotkeyAction editing) {
    for (const HotkeyAction action : allHotkeyActions()) {
        // An action's own binding isn't a conflict. With region and pause on one chord, editing
        // pause yields region, and editing region yields pause.
        if (action == editing)
            continue;
        if (hotkeyField(settings, action) == hotkey)
            return action;
    }
    return std::nullopt;
}

QString hotkeyClashMessage(HotkeyAction action, const AppSettings& settings) {
    const Hotkey& hotkey = hotkeyField(settings, action);
    if (const auto other = HotkeyActions::conflict(hotkey, settings, action))
        return formatted(localizedString(QStringLiteral(
                             "The “%@” shortcut (%@) clashes with “%@”. Change one in Settings.")),
                         {title(action), hotkey.displayString(), title(*other)});
    // No other action has the chord, so the failed grab is put down to another program.
    return formatted(localizedString(QStringLiteral("The “%@” shortcut (%@) is already used by "
                                                    "another app. Pick another in Settings.")),
                     {title(action), hotkey.displayString()});
}

}  // namespace zeto
