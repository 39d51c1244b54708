#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "app/foundation/AppSettings.h"

namespace zeto {

// The home screen's four quick actions, in card order.
enum class HomeQuickAction { fullScreen, region, selection, document };

QList<HomeQuickAction> allHomeQuickActions();

namespace homequickaction {
QString title(HomeQuickAction action);  // localised; also the card's accessibility label
QString symbol(HomeQuickAction action);
// The hot key the card shows; none for `document`.
std::optional<Hotkey> hotkey(HomeQuickAction action, const AppSettings& settings);
}  // namespace homequickaction

}  // namespace zeto
