/*
 * Drains a layout from the front; widgets are hidden because deleteLater keeps them alive until
 * the event loop runs.
 */
#include "mainwindow/LayoutRebuild.h"

#include <QLayout>
#include <QWidget>

namespace zeto {

void removeLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace zeto
