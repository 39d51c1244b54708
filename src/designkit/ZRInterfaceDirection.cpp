/*
 * Puts direction marks on tooltips and message boxes through one event filter on the application.
 * Widgets and boxes carry their exceptions as dynamic properties, set beforehand by markUsersText
 * and setAlertLanguage, which the filter reads when the ToolTip or Show event arrives. An alert's
 * language therefore has to be set before the box is shown.
 */
#include "designkit/ZRInterfaceDirection.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QToolTip>
#include <algorithm>

#include "foundation/TextDirection.h"

namespace zeto {
namespace {

constexpr char kUsersText[] = "zrShowsUsersText";
constexpr char kAlertLanguage[] = "zrAlertLanguage";
// Wide enough for a sentence or two on a few lines, and a title that is not cut.
constexpr int kAlertTextWidth = 340;

// withDirectionMark for a text of the given language.
QString marked(const QString& text, AppLanguage language) {
    if (language == Localization::shared().language)
        return withDirectionMark(text);
    constexpr QChar rlm(0x200F);
    if (language != AppLanguage::hebrew || text.isEmpty() || text.startsWith(rlm))
        return text;
    // The leading mark gives the line a right-to-left base. A text with no right-to-left letter is
    // also isolated, so that its own order stays left to right inside that base.
    return rlm + (hasRightToLeftLetter(text) ? text : leftToRightIsolated(text));
}

void markAlert(QMessageBox* box) {
    const QVariant own = box->property(kAlertLanguage);
    const AppLanguage language =
        own.isValid() ? AppLanguage(own.toInt()) : Localization::shared().language;
    // Only a box given its own language has its direction set here; the others keep the one they
    // already have.
    if (own.isValid())
        box->setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                : Qt::LeftToRight);
    box->setWindowTitle(marked(box->windowTitle(), language));
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("qt_msgbox_informativelabel") ||
            label->objectName() == QLatin1String("qt_msgbox_label"))
            label->setMinimumWidth(std::max(label->minimumWidth(), kAlertTextWidth));
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QString text = marked(label->text(), language);
        if (text != label->text())
            label->setText(text);
    }
}

}  // namespace

void ZRInterfaceDirection::install() {
    QGuiApplication::setLayoutDirection(interfaceLayoutDirection());
    // A later call only refreshes the layout direction: a second filter would handle each event
    // twice.
    static ZRInterfaceDirection* filter = nullptr;
    if (!filter) {
        filter = new ZRInterfaceDirection(qApp);
        qApp->installEventFilter(filter);
    }
}

void ZRInterfaceDirection::setAlertLanguage(QMessageBox* box, AppLanguage language) {
    box->setProperty(kAlertLanguage, int(language));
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
        // A tip that needs no mark is left to Qt's usual handling.
        if (tip == widget->toolTip())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget, QRect(),
                           widget->toolTipDuration());
        // Consuming the event keeps the widget from showing its unmarked tip in place of this one.
        return true;
    }
    if (event->type() == QEvent::Show)
        if (auto* box = qobject_cast<QMessageBox*>(watched))
            markAlert(box);
    // The box still receives its Show event, with its texts already marked.
    return false;
}

}  // namespace zeto
