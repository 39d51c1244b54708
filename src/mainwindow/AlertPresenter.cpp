/*
 * Turns an Alert into a QMessageBox and reports the chosen button by its index in the alert's
 * list. The box opens without blocking and deletes itself on close, so present() returns at once,
 * the response comes later and the presenter keeps no state.
 */
#include "mainwindow/AlertPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "designkit/ZRInterfaceDirection.h"
#include "designkit/IrreversibleConfirmation.h"
#include "designkit/WindowHosting.h"

namespace zeto {

void MessageBoxAlertPresenter::present(const Alert& alert, QWidget* sheetWindow,
                                       Response response) {
    QWidget* parent = sheetWindow && sheetWindow->isVisible() ? sheetWindow->window() : nullptr;
    auto* box = new QMessageBox(parent);
    appLanguageEnvironment(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(alert.style == Alert::Style::warning ? QMessageBox::Warning
                                                      : QMessageBox::Information);
    if (alert.language)
        ZRInterfaceDirection::setAlertLanguage(box, *alert.language);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QList<QAbstractButton*> buttons;
    const QStringList titles =
        alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    for (int i = 0; i < titles.size(); ++i) {
        // The first title wins over the last, so a lone button accepts. Of three, the roles are
        // accept, action and reject, before the destructive index overrides its own.
        auto role =
            i == 0 ? QMessageBox::AcceptRole
                   : (i == titles.size() - 1 ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        if (i == alert.destructiveButton)
            role = QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(titles[i], role);
        if (i == alert.destructiveButton)
            button->setProperty("destructive", true);
        buttons.append(button);
    }
    // The button paired with the destructive one is the last, or the first when the last is
    // destructive: of two, index 1 gives 0 and index 0 gives 1.
    const int cancel = alert.destructiveButton == titles.size() - 1 ? 0 : titles.size() - 1;
    if (alert.destructiveButton >= 0 && alert.destructiveButton < titles.size() &&
        titles.size() > 1)
        guardIrreversibleAction(box, qobject_cast<QPushButton*>(buttons[alert.destructiveButton]),
                                qobject_cast<QPushButton*>(buttons[cancel]));
    else
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    // The signal's own number is ignored, as it is no index into the titles. A null
    // clickedButton() is not in the list, so indexOf gives -1.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, response](int) {
        if (response)
            response(static_cast<int>(buttons.indexOf(box->clickedButton())));
    });
    box->open();
}

std::shared_ptr<AlertPresenter> makeMessageBoxAlertPresenter() {
    return std::make_shared<MessageBoxAlertPresenter>();
}

}  // namespace zeto
