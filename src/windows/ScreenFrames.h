#pragma once
#include <QRectF>

class QScreen;

// Where windows may go on a screen, in global coordinates (origin at the bottom left of the
// primary screen, y upwards).
namespace zeto::screenframes {

// A screen's visible frame: its available geometry, without panels and docks.
QRectF visibleFrame(const QScreen* screen);
// Qt's primary screen while it is among the screens, else the first; none without screens.
QScreen* primaryScreen();

}  // namespace zeto::screenframes
