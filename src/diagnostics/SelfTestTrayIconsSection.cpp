/*
 * Asks for the status icon of each of four states and checks that it is a mask offered at 18 and
 * 36 pixels. One failing state fails the section, but the remaining ones are still printed.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "player/StatusIcon.h"

namespace zeto {

bool runTrayIconsSection() {
    printLine(QStringLiteral("\nMenu-bar status icons:"));
    bool all = true;
    for (const StatusIcon state :
         {StatusIcon::idle, StatusIcon::preparing, StatusIcon::reading, StatusIcon::paused}) {
        // The presence test comes first in the condition, so a state without a picture fails
        // instead of being dereferenced.
        const auto image = StatusIcons::image(state);
        // A mask (the tray's template form), 18 pt, with its 1x and 2x pictures.
        const bool ok = image && image->isMask() &&
                        image->availableSizes() == QList<QSize>{{18, 18}, {36, 36}} &&
                        image->actualSize(QSize(18, 18)) == QSize(18, 18);
        all = all && ok;
        printLine(QStringLiteral("  [%1] %2: 18 pt template, 1x + 2x")
                      .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), rawValue(state)));
    }
    return all;
}

}  // namespace zeto
