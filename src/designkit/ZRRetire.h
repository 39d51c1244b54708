#pragma once
#include <QPoint>

class QLayout;
class QMenu;
class QWidget;

namespace zeto {

// Views rebuild in answer to signals of the very widgets they replace, so nothing a view shows
// is freed at once: it is hidden now (it takes no room, input or focus) and deleted on a later
// turn of the event loop, after the handler that sent the signal has returned.
void retireWidget(QWidget* widget);
// Takes every item out of the layout; its widgets, and those of the layouts inside it, retire.
void removeLayoutItems(QLayout* layout);
// Takes every action out of the menu; those the menu owns are deleted on a later turn, so one of
// them may be the action whose signal rebuilds the menu.
void clearMenu(QMenu* menu);
// Shows a menu made on the heap and returns at once; the menu deletes itself once it closes, so
// an action that rebuilds the menu's owner never frees the menu under its own signal.
void popUpMenu(QMenu* menu, const QPoint& globalPos);

}  // namespace zeto
