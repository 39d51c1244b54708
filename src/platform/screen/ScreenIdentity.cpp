/*
 * Builds a screen's identity text from a name and its geometry. The QScreen overload gathers the
 * EDID parts and hands them to the other, which picks the name and formats the result.
 */
#include "platform/screen/ScreenIdentity.h"

#include <QRect>
#include <QScreen>
#include <QStringList>

namespace zeto::screen {

std::optional<QString> screenIdentity(const QString& edidName, const QString& outputName,
                                      const QRect& geometry) {
    QString base = edidName.trimmed().isEmpty() ? outputName.trimmed() : edidName.trimmed();
    // A screen that names itself not at all is still told apart by where it lies.
    if (base.isEmpty())
        base = QStringLiteral("screen");
    // An output "DP-1" without EDID text, at (1920, 0) and 2560 by 1440, gives "DP-1 1920,0
    // 2560x1440".
    return QStringLiteral("%1 %2,%3 %4x%5")
        .arg(base)
        .arg(geometry.x())
        .arg(geometry.y())
        .arg(geometry.width())
        .arg(geometry.height());
}

std::optional<QString> screenIdentity(const QScreen* screen) {
    if (!screen)
        return std::nullopt;
    QStringList edid;
    // Blank parts are dropped, so an EDID with none left joins to an empty string and the output
    // name is used.
    for (const QString& part : {screen->manufacturer(), screen->model(), screen->serialNumber()})
        if (!part.trimmed().isEmpty())
            edid << part.trimmed();
    return screenIdentity(edid.join(QLatin1Char(' ')), screen->name(), screen->geometry());
}

}  // namespace zeto::screen
