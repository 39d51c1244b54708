#pragma once
#include <QIcon>
#include <QString>
#include <optional>

namespace zeto {

// The tray icon's state, in this order.
enum class StatusIcon { idle, preparing, reading, paused };

QString rawValue(StatusIcon icon);  // "idle", "preparing", "reading", "paused"

namespace StatusIcons {
// The state's 18 × 18 pt mask image, cached for the run: a missing image is remembered as
// missing and not looked for again.
std::optional<QIcon> image(StatusIcon icon);
// Built from "status-<state>.png" and "status-<state>@2x.png" of the tray images' folder, without
// the cache; none when either file cannot be read (logged as "StatusIcon: missing <name>").
std::optional<QIcon> loadImage(StatusIcon icon);
}  // namespace StatusIcons

// The folder of the tray images ("MenuBar" among the application's resources), or none.
std::optional<QString> trayImagesDirectory();

}  // namespace zeto
