/*
 * Maps each home screen quick action to its title, its symbol and the hot key that the settings
 * hold for it. The functions keep no state: the title is looked up and the hot key read on each
 * call, so a caller must ask again after the settings change.
 */
#include "history/HomeQuickAction.h"

#include "app/foundation/Localization.h"
#include "designkit/ZRSymbol.h"

namespace zeto {

QList<HomeQuickAction> allHomeQuickActions() {
    // HomeView builds its cards from this list, so an action left out here gets no card.
    return {HomeQuickAction::fullScreen, HomeQuickAction::region, HomeQuickAction::selection,
            HomeQuickAction::document};
}

namespace homequickaction {

QString title(HomeQuickAction action) {
    switch (action) {
        case HomeQuickAction::fullScreen:
            return localizedString(QStringLiteral("Read full screen"));
        case HomeQuickAction::region:
            return localizedString(QStringLiteral("Read region"));
        case HomeQuickAction::selection:
            return localizedString(QStringLiteral("Read selected text"));
        case HomeQuickAction::document:
            return localizedString(QStringLiteral("Open a document"));
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when an action is missing.
    return {};
}

QString symbol(HomeQuickAction action) {
    switch (action) {
        case HomeQuickAction::fullScreen:
            return QString::fromLatin1(sym::macwindow);
        case HomeQuickAction::region:
            return QString::fromLatin1(sym::rectangle_dashed);
        case HomeQuickAction::selection:
            return QString::fromLatin1(sym::text_cursor);
        case HomeQuickAction::document:
            return QString::fromLatin1(sym::doc_text);
    }
    return {};
}

std::optional<Hotkey> hotkey(HomeQuickAction action, const AppSettings& settings) {
    switch (action) {
        case HomeQuickAction::fullScreen:
            return settings.fullScreenHotkey;
        case HomeQuickAction::region:
            return settings.regionHotkey;
        case HomeQuickAction::selection:
            return settings.readTextHotkey;
        case HomeQuickAction::document:
            // Having no hot key is what makes the card list file kinds in place of key caps.
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace homequickaction

}  // namespace zeto
