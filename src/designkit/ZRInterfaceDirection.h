#pragma once
#include <QObject>

#include "foundation/Localization.h"

class QMessageBox;
class QWidget;

namespace zeto {

// The one place where the interface's texts that the kit does not draw itself take the
// interface's direction: tooltips and alert boxes (Qt lays both out by their first letter).
// Installed on the application; the layout direction follows the interface language too.
class ZRInterfaceDirection : public QObject {
    Q_OBJECT
public:
    static void install();
    // The widget shows the user's own text (a title, a preview): its tooltip keeps the text's
    // own direction.
    static void markUsersText(QWidget* widget);
    // The alert's texts are in this language, not the interface's (the question that follows a
    // change of interface language): the box is laid out in its direction.
    static void setAlertLanguage(QMessageBox* box, AppLanguage language);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace zeto
