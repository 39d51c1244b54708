#pragma once
#include <QRect>
#include <QString>
#include <optional>

class QScreen;

namespace zeto::screen {

// A name for a screen that stays the same across runs and reconnections: the monitor's own
// name from its EDID (maker, model, serial) or else the output's name, with the screen's
// place and size on the desktop (the place and size alone for a screen with no name). None only
// without a screen.
std::optional<QString> screenIdentity(const QScreen* screen);
std::optional<QString> screenIdentity(const QString& edidName, const QString& outputName,
                                      const QRect& geometry);

}  // namespace zeto::screen
