/*
 * Shows a modal warning for an action that can't be undone, with the cancelling button as the
 * answer to stray keys.
 */
#include "designkit/IrreversibleConfirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace zeto {

// Both buttons must already belong to the box, because Qt ignores others as escape or default
// button.
void guardIrreversibleAction(QMessageBox* box, QPushButton* action, QPushButton* cancel) {
    action->setAutoDefault(false);
    action->setDefault(false);
    box->setEscapeButton(cancel);
    // Also puts the focus on Cancel, so that Space presses it too.
    box->setDefaultButton(cancel);
}

bool confirmIrreversible(QWidget* parent, const QString& question, const QString& detail,
                         const QString& action, const QString& cancel) {
    QMessageBox box(QMessageBox::Warning, question, question, QMessageBox::NoButton, parent);
    box.setInformativeText(detail);
    QPushButton* confirm = box.addButton(action, QMessageBox::DestructiveRole);
    guardIrreversibleAction(&box, confirm, box.addButton(cancel, QMessageBox::RejectRole));
    box.activateWindow();
    box.exec();
    // Compares with the one confirming button, so every other way of closing counts as no.
    return box.clickedButton() == confirm;
}

}  // namespace zeto
