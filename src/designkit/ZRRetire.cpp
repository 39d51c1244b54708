/*
 * Empties layouts and menus for a rebuild, hiding widgets at once and leaving their deletion to
 * the event loop.
 */
#include "designkit/ZRRetire.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QWidget>

namespace zeto {

void retireWidget(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

void removeLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            removeLayoutItems(inner);
        retireWidget(item->widget());
        delete item;
    }
}

void clearMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        // A submenu's action belongs to that submenu and goes with it. Another action is deleted
        // only when this menu owns it and nothing else still shows it.
        if (auto* submenu = action->menu<QMenu*>(); submenu && submenu->parent() == menu)
            submenu->deleteLater();
        else if (action->parent() == menu && action->associatedObjects().isEmpty())
            action->deleteLater();
    }
}

void popUpMenu(QMenu* menu, const QPoint& globalPos) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

}  // namespace zeto
