#pragma once
// Answers the next modal window the code under test opens, as a user's click would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace zeto::test {

// Presses `button` on the next modal alert once it shows, after `look` has seen it.
inline void answerAlert(const QString& button, std::function<void(QMessageBox&)> look = {}) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, look] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!alert)
            return;
        poll->stop();
        poll->deleteLater();
        if (look)
            look(*alert);
        for (QAbstractButton* candidate : alert->buttons())
            if (candidate->text() == button) {
                candidate->click();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        alert->reject();
    });
    poll->start(10);
}

// Answers the next save panel with `destination`, as its Save button does.
inline void answerSavePanel(const QString& destination) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, destination] {
        auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!panel)
            return;
        poll->stop();
        poll->deleteLater();
        panel->selectFile(destination);
        static_cast<QDialog*>(panel)->accept();
    });
    poll->start(10);
}

}  // namespace zeto::test
