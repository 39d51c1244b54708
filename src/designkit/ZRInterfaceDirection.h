#pragma once
#include <QObject>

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

}  // namespace zeto
