#pragma once
#include <QIcon>
#include <QString>
#include <optional>

namespace zeto {

// The tray icon's state, in this order.
enum class StatusIcon { idle, preparing, reading, paused };

QString rawValue(StatusIcon icon);  // "idle", "preparing", "reading", "paused"

namespace StatusIcons {
// The state's 18 × 18 pt mask image (1x and 2x) from the application's tray images, cached per
// state; none when the file is missing (logged as "StatusIcon: missing <name>").
std::optional<QIcon> image(StatusIcon icon);
}  // namespace StatusIcons

}  // namespace zeto
