#include "designkit/ZRInterfaceDirection.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>

#include "foundation/TextDirection.h"

namespace zeto {
namespace {

constexpr char kUsersText[] = "zrShowsUsersText";

void markAlert(QMessageBox* box) {
    box->setWindowTitle(withDirectionMark(box->windowTitle()));
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QString marked = withDirectionMark(label->text());
        if (marked != label->text())
            label->setText(marked);
    }
}

}  // namespace

void ZRInterfaceDirection::install() {
    QGuiApplication::setLayoutDirection(interfaceLayoutDirection());
    static ZRInterfaceDirection* filter = nullptr;
    if (!filter) {
        filter = new ZRInterfaceDirection(qApp);
        qApp->installEventFilter(filter);
    }
}

void ZRInterfaceDirection::markUsersText(QWidget* widget) {
    widget->setProperty(kUsersText, true);
}

bool ZRInterfaceDirection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->toolTip().isEmpty() || widget->property(kUsersText).toBool())
            return false;
        const QString tip = withDirectionMark(widget->toolTip());
        if (tip == widget->toolTip())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget, QRect(),
                           widget->toolTipDuration());
        return true;
    }
    if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QMessageBox*>(watched))
            markAlert(box);
    return false;
}

}  // namespace zeto
