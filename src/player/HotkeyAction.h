#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "app/foundation/AppSettings.h"
#include "app/foundation/Hotkey.h"

namespace zeto {

// The five global actions, in this order; an action's hot-key id is its position from 1.
enum class HotkeyAction { fullScreen, region, translate, readText, pause };

QList<HotkeyAction> allHotkeyActions();
// "Read full screen", "Read region", ... localised.
QString title(HotkeyAction action);
// The settings field the action is bound to.
Hotkey& hotkeyField(AppSettings& settings, HotkeyAction action);
const Hotkey& hotkeyField(const AppSettings& settings, HotkeyAction action);

namespace HotkeyActions {
// The first other action bound to the same chord, in case order.
std::optional<HotkeyAction> conflict(const Hotkey& hotkey, const AppSettings& settings,
                                     HotkeyAction editing);
}  // namespace HotkeyActions

// The toast text for an action whose chord could not be grabbed: it names the other action that
// holds the chord, or says another application does.
QString hotkeyClashMessage(HotkeyAction action, const AppSettings& settings);

}  // namespace zeto
